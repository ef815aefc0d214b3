#include "PngPicture.h"

#include <QImageReader>

namespace arl {

QImage ReadPngPicture(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QPixmap PngPixmap(const QString& path) { return QPixmap::fromImage(ReadPngPicture(path)); }

}  // namespace arl
