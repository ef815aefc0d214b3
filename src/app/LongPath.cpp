/*
 * Converts a command-line path to its long form on each platform, returning an empty string when
 * the path cannot be resolved.
 */
#include "LongPath.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace arl {

#ifdef Q_OS_WIN
std::string LongPathForm(const std::string& path) {
  // Only drive-absolute paths such as C:\x pass; C: and C:x give an empty result.
  if (path.size() <= 2 || path[1] != ':' || path[2] != '\\') return {};
  const QString text = QString::fromLocal8Bit(path.c_str());
  QString result = text.left(3).toUpper();
  if (text.size() == 3) return result.toStdString();
  const bool trailing = text.endsWith(QLatin1Char('\\'));
  const QStringList parts = text.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QDir dir(result);
    // Each component is looked up in its parent folder, so the name is taken as the file system
    // spells it; a missing entry gives an empty result.
    const QStringList found = dir.entryList(QStringList{parts[i]}, QDir::AllEntries | QDir::Hidden | QDir::System);
    if (found.isEmpty()) return {};
    result += found.first();
    const QFileInfo info(result);
    // A file must be the last component; a file met partway through the path gives an empty
    // result.
    if (info.isFile()) {
      if (i + 1 != parts.size()) return {};
      return result.toLocal8Bit().toStdString();
    }
    // A separator goes between folders, and after the last folder only when the input ended with
    // one.
    if (i + 1 < parts.size() || trailing) result += QLatin1Char('\\');
  }
  return result.toLocal8Bit().toStdString();
}
#else
std::string LongPathForm(const std::string& path) {
  if (path.empty()) return {};
  const QFileInfo info(QString::fromLocal8Bit(path.c_str()));
  const QString canonical = info.canonicalFilePath();  // empty when the path does not exist
  return canonical.toLocal8Bit().toStdString();
}
#endif

}  // namespace arl
