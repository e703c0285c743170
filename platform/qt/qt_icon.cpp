#include "platform/qt/qt_icon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace zorvan {

// Icon resources are PNG images, which Qt reads itself. Told so and no more,
// it reads the image at once; left to guess the format, or to look for a
// plugin that reads it, it reads the MIME database and loads every image
// plugin first.
QIcon ToQIcon(HICON icon) {
    QImageReader reader(QStringLiteral(":/icons/%1").arg(icon.resourceId), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

}  // namespace zorvan
