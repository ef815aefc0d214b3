/*
 * Keeps each TOC's disc list as one JSON object holding "toc" and "discs", in a file named by the
 * hex SHA-1 of the TOC string. Find reads that file back, checks that the stored TOC equals the
 * requested one, then converts each entry with FromJson. Save converts with ToJson and writes
 * through a QSaveFile, so the previous file is replaced only when the commit succeeds. An empty
 * folder turns both calls into no-ops that report nothing found or not written.
 */
#include "DiscStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace arl::rip {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The keys here must match those FromJson reads; renaming one on only one side loses that field on
// the next Find.
QJsonObject ToJson(const DiscInfo& d) {
  QJsonArray titles;
  for (const auto& t : d.titles) titles.append(Q(t));
  return QJsonObject{{"artist", Q(d.artist)}, {"album", Q(d.album)}, {"year", Q(d.year)},
                     {"genre", Q(d.genre)},   {"source", Q(d.source)}, {"titles", titles}};
}

// A missing or non-string key gives an empty field, and a non-string title still takes its place
// in the list.
DiscInfo FromJson(const QJsonObject& o) {
  DiscInfo d;
  d.artist = o.value("artist").toString().toStdString();
  d.album = o.value("album").toString().toStdString();
  d.year = o.value("year").toString().toStdString();
  d.genre = o.value("genre").toString().toStdString();
  d.source = o.value("source").toString().toStdString();
  for (const QJsonValue& t : o.value("titles").toArray()) d.titles.push_back(t.toString().toStdString());
  return d;
}

}  // namespace

std::string DiscStore::PathFor(const std::string& toc) const {
  // The hex SHA-1 is always 40 characters, so the file name has the same length however long the
  // TOC is.
  const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(toc), QCryptographicHash::Sha1).toHex();
  return folder_ + "/" + hash.toStdString() + ".json";
}

std::vector<DiscInfo> DiscStore::Find(const std::string& toc) const {
  std::vector<DiscInfo> discs;
  if (folder_.empty()) return discs;
  QFile file(Q(PathFor(toc)));
  // A file larger than 1 MiB is treated as absent. Invalid JSON parses to an empty object with no
  // discs array, so the result is empty.
  if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20)) return discs;
  const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
  if (root.value("toc").toString().toStdString() != toc) return discs;  // a hash collision
  for (const QJsonValue& v : root.value("discs").toArray()) discs.push_back(FromJson(v.toObject()));
  return discs;
}

bool DiscStore::Save(const std::string& toc, const std::vector<DiscInfo>& discs) const {
  // mkpath also creates missing parent folders and succeeds when the folder already exists.
  if (folder_.empty() || !QDir().mkpath(Q(folder_))) return false;
  QJsonArray list;
  for (const auto& d : discs) list.append(ToJson(d));
  QSaveFile file(Q(PathFor(toc)));
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The write's result is not checked here; QSaveFile's commit fails when an earlier write failed.
  file.write(QJsonDocument(QJsonObject{{"toc", Q(toc)}, {"discs", list}}).toJson());
  return file.commit();
}

}  // namespace arl::rip
