/*
 * Turns a disc-id JSON answer into one DiscInfo per release. For each release it picks the medium
 * whose discs list holds the id, or the only medium when there is one. From that it reads the
 * album title, the joined artist credit, the year and the track titles indexed by position. A
 * parse failure or a non-object returns false; an object without a releases array counts as
 * success only when it carries an "error" key.
 */
#include "MusicBrainzReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace arl::rip {

namespace {

// Each name is followed by its join phrase: "A" with " & " and then "B" with no phrase gives "A &
// B".
std::string Credit(const QJsonArray& credits) {
  QString text;
  for (const QJsonValue& c : credits) {
    const QJsonObject o = c.toObject();
    text += o.value(QStringLiteral("name")).toString() + o.value(QStringLiteral("joinphrase")).toString();
  }
  return text.toStdString();
}

// A medium without a discs array never matches, and ids are compared as exact strings.
bool HoldsDisc(const QJsonObject& medium, const QString& id) {
  const QJsonArray discs = medium.value(QStringLiteral("discs")).toArray();
  if (discs.isEmpty()) return false;
  for (const QJsonValue& d : discs)
    if (d.toObject().value(QStringLiteral("id")).toString() == id) return true;
  return false;
}

}  // namespace

bool ParseMusicBrainzDiscReply(const QByteArray& reply, const std::string& discId, std::vector<DiscInfo>& discs) {
  discs.clear();
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
  const QJsonObject root = doc.object();
  const QJsonValue releases = root.value(QStringLiteral("releases"));
  if (!releases.isArray()) return root.contains(QStringLiteral("error"));  // a "not found" answer
  const QString id = QString::fromStdString(discId);
  for (const QJsonValue& r : releases.toArray()) {
    const QJsonObject release = r.toObject();
    const QJsonArray media = release.value(QStringLiteral("media")).toArray();
    QJsonObject medium;
    for (const QJsonValue& m : media)
      if (HoldsDisc(m.toObject(), id)) {
        medium = m.toObject();
        break;
      }
    // A single-medium release is accepted even when its medium does not list the id.
    if (medium.isEmpty() && media.size() == 1) medium = media.at(0).toObject();
    if (medium.isEmpty()) continue;
    DiscInfo info;
    info.source = "MusicBrainz";
    info.album = release.value(QStringLiteral("title")).toString().toStdString();
    info.artist = Credit(release.value(QStringLiteral("artist-credit")).toArray());
    // Only the first four characters are kept: "1999-03-01" gives "1999", and a missing date gives
    // an empty year.
    info.year = release.value(QStringLiteral("date")).toString().left(4).toStdString();
    for (const QJsonValue& t : medium.value(QStringLiteral("tracks")).toArray()) {
      const QJsonObject track = t.toObject();
      QString title = track.value(QStringLiteral("title")).toString();
      if (title.isEmpty()) title = track.value(QStringLiteral("recording")).toObject().value(QStringLiteral("title")).toString();
      // A track without a position goes to the next slot, at the current count plus one.
      const int position = track.value(QStringLiteral("position")).toInt(static_cast<int>(info.titles.size()) + 1);
      if (position < 1 || position > 99) continue;
      // Gaps stay as empty titles: positions 1 and 3 give three titles with the second empty. A
      // repeated position keeps the later title.
      if (info.titles.size() < static_cast<std::size_t>(position)) info.titles.resize(static_cast<std::size_t>(position));
      info.titles[static_cast<std::size_t>(position - 1)] = title.toStdString();
    }
    discs.push_back(std::move(info));
  }
  // True even when no release had a usable medium, which leaves discs empty.
  return true;
}

}  // namespace arl::rip
