#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <array>
#include <cstddef>

#include "platform/qt/qt_text.h"

namespace zorvan {

namespace {

// The types QMimeData::text() asks for, in its order.
constexpr std::array<const char*, 2> TextTypes{"text/plain;charset=utf-8", "text/plain"};

}  // namespace

std::optional<QString> ReadQtClipboardText(QClipboard::Mode selection, qsizetype longest) {
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData(selection);
    if (offered == nullptr) {
        return std::nullopt;
    }
    // The types on offer: nothing is read yet.
    const QStringList types = offered->formats();
    for (const char* type : TextTypes) {
        if (!types.contains(QLatin1String(type))) {
            continue;
        }
        // The bytes as they came, which Qt does not convert when asked for
        // bytes. More than a text of `longest` UTF-16 units takes in UTF-8
        // are refused unconverted.
        const QByteArray bytes = offered->data(QString::fromLatin1(type));
        if (static_cast<std::size_t>(bytes.size()) > LongestUtf8Bytes(longest)) {
            return std::nullopt;
        }
        // Converted by Qt as it converts the text it reads itself.
        QMimeData converted;
        converted.setData(QString::fromLatin1(type), bytes);
        QString text = converted.text();
        if (text.size() > longest) {
            return std::nullopt;
        }
        return text;
    }
    return std::nullopt;
}

}  // namespace zorvan
