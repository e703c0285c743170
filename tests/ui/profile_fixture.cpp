#include "profile_fixture.h"

#include <QDir>
#include <QFile>

#include "platform/cwinapp.h"

namespace zorvan::testing {

QString ProfilePath() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/zorvan.ini"); }

void RemoveProfile() {
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
    QFile::remove(ProfilePath());
}

void WriteProfile(std::initializer_list<std::pair<const char*, const char*>> entries) {
    QByteArray text = "[Defaults]\n";
    for (const auto& [key, value] : entries) {
        text += QByteArray(key) + '=' + value + '\n';
    }
    QFile file(ProfilePath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
    }
}

QString ProfileText() {
    QFile file(ProfilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

QString StoredValue(const char* key) {
    const settings::TextKey anyKey{key, "(absent)"};
    return QString::fromLocal8Bit(AfxGetApp()->Settings().Read(anyKey).c_str());
}

}  // namespace zorvan::testing
