#include "platform/qt_text.h"

#include <QByteArray>

#include "base/secure_wipe.h"

QString ToQString(const char* text) { return QString::fromLocal8Bit(text); }

CString FromQString(const QString& text) {
    QByteArray bytes = text.toLocal8Bit();
    CString result(bytes.constData());
    zorvan::SecureWipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
    return result;
}
