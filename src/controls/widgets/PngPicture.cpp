/*
 * Reads the program's PNG pictures, serving them from a cache that one background task fills. The
 * cache is a single shared Preloaded object guarded by its mutex. PreloadPngPictures starts the
 * task unless one is already pending. The first read afterwards waits for the task under the lock
 * and stores its results. Reads copy from the map, so a preloaded picture stays there until
 * DropPreloadedPictures empties it.
 */
#include "PngPicture.h"

#include <QDir>
#include <QHash>
#include <QImageReader>

#include <future>
#include <mutex>
#include <optional>

namespace arl {
namespace {

QImage DecodePng(const QString& path) {
  QImageReader reader(path, "png");
  // With format detection off, only the PNG reader is tried, so any other file yields a null
  // image.
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

struct Preloaded {
  std::mutex mutex;
  std::optional<std::future<QHash<QString, QImage>>> pending;
  QHash<QString, QImage> pictures;
};

Preloaded& Ahead() {
  static Preloaded ahead;
  return ahead;
}

// The decoded picture for `path` when it was preloaded; the preload is finished first.
std::optional<QImage> TakePreloaded(const QString& path) {
  Preloaded& ahead = Ahead();
  const std::lock_guard<std::mutex> lock(ahead.mutex);
  if (ahead.pending) {
    ahead.pictures = ahead.pending->get();
    ahead.pending.reset();
  }
  const auto it = ahead.pictures.constFind(path);
  if (it == ahead.pictures.constEnd()) return std::nullopt;
  return *it;
}

}  // namespace

QImage ReadPngPicture(const QString& path) {
  if (std::optional<QImage> picture = TakePreloaded(path)) return *picture;
  return DecodePng(path);
}

QPixmap PngPixmap(const QString& path) { return QPixmap::fromImage(ReadPngPicture(path)); }

void PreloadPngPictures(const QStringList& folders) {
  Preloaded& ahead = Ahead();
  const std::lock_guard<std::mutex> lock(ahead.mutex);
  if (ahead.pending) return;
  // The folder list is captured by value. Keys are dir.filePath(name), so a read finds a preloaded
  // picture only when its path is spelt the same way.
  ahead.pending = std::async(std::launch::async, [folders] {
    QHash<QString, QImage> pictures;
    for (const QString& folder : folders) {
      const QDir dir(folder);
      // Matched by hand: a name filter would compile a pattern, and map a regular-expression engine.
      for (const QString& name : dir.entryList(QDir::Files)) {
        if (!name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) continue;
        const QString path = dir.filePath(name);
        pictures.insert(path, DecodePng(path));
      }
    }
    return pictures;
  });
}

void DropPreloadedPictures() {
  Preloaded& ahead = Ahead();
  const std::lock_guard<std::mutex> lock(ahead.mutex);
  if (ahead.pending) {
    ahead.pending->wait();
    ahead.pending.reset();
  }
  ahead.pictures.clear();
}

}  // namespace arl
