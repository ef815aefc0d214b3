// The program's own pictures (skin, buttons, logos) are PNG files: read as PNG only, so reading
// one never probes, or loads, every image-format plug-in Qt has installed.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace arl {

// The PNG file at `path` (a resource path included); a null image when it is missing or not PNG.
QImage ReadPngPicture(const QString& path);
QPixmap PngPixmap(const QString& path);

}  // namespace arl
