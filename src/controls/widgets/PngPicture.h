// The program's own pictures (skin, buttons, logos) are PNG files: read as PNG only, so reading
// one never probes, or loads, every image-format plug-in Qt has installed. At start-up they can be
// decoded ahead on a thread of their own while the application object is made.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace arl {

// The PNG file at `path` (a resource path included); a null image when it is missing or not PNG.
// A picture decoded ahead is taken from there.
QImage ReadPngPicture(const QString& path);
QPixmap PngPixmap(const QString& path);

// Starts decoding every PNG file of `folders` on a thread of their own; the first read of any
// picture waits for it. Pictures not read by DropPreloadedPictures are let go there.
void PreloadPngPictures(const QStringList& folders);
void DropPreloadedPictures();

}  // namespace arl
