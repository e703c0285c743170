#include "platform/qt_text.h"

#include <QByteArray>

#include <cstring>

QString ToQString(const char* text) { return QString::fromLocal8Bit(text); }

CString FromQString(const QString& text) {
    QByteArray bytes = text.toLocal8Bit();
    CString result(bytes.constData());
    explicit_bzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
    return result;
}
