/*
 * Computes the MusicBrainz disc id with libdiscid and fetches the service's /ws/2/discid/<id> JSON
 * answer, then hands the body to ParseMusicBrainzDiscReply. The request blocks on a local
 * QEventLoop on the calling thread, and a 20 ms timer polls the cancel flag and aborts the reply.
 * The outcome carries error 217 for bad input, a network error or an unparseable body, error 129
 * after a cancel, and otherwise a match kind chosen from the number of discs.
 */
#include "MusicBrainzProvider.h"

#include <discid/discid.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

#include "MusicBrainzReply.h"

namespace arl::rip {

std::string MusicBrainzDiscId(const DiscQuery& query) {
  // libdiscid takes at most 99 tracks; the array puts the lead-out at index 0 and track offsets at
  // 1..n, hence 100 slots.
  if (query.offsets.empty() || query.offsets.size() > 99) return {};
  std::unique_ptr<DiscId, void (*)(DiscId*)> d(discid_new(), discid_free);
  if (!d) return {};
  int offsets[100] = {};
  offsets[0] = query.leadOut;
  for (std::size_t i = 0; i < query.offsets.size(); ++i) offsets[i + 1] = query.offsets[i];
  // The first track is taken as 1 and the last as the offset count: with 12 offsets, tracks 1..12
  // are read from offsets[1..12].
  if (!discid_put(d.get(), 1, static_cast<int>(query.offsets.size()), offsets)) return {};
  const char* id = discid_get_id(d.get());
  return id ? id : "";
}

LookupOutcome MusicBrainzLookup(const DiscQuery& query, const std::string& baseUrl, int timeoutMs,
                                const std::atomic<bool>* cancel) {
  LookupOutcome out;
  const std::string id = MusicBrainzDiscId(query);
  QUrl url(QString::fromStdString(baseUrl));
  if (id.empty() || !url.isValid() || url.host().isEmpty()) {
    out.error = 217;
    return out;
  }
  QString path = url.path();
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  url.setPath(path + QStringLiteral("/ws/2/discid/") + QString::fromStdString(id));
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("inc"), QStringLiteral("artist-credits+recordings"));
  q.addQueryItem(QStringLiteral("fmt"), QStringLiteral("json"));
  url.setQuery(q);

  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Auralith/1.0 ( https://veltrane.example/auralith )"));
  request.setRawHeader("Accept", "application/json");
  // Qt aborts the transfer when no data moves for timeoutMs, so a slow but steady reply may take
  // longer in total.
  request.setTransferTimeout(timeoutMs);
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer poll;
  bool cancelled = false;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (cancel && cancel->load()) {
      cancelled = true;
      reply->abort();
    }
  });
  poll.start(20);
  // A reply that has already finished has already emitted finished, and exec would then never
  // return.
  if (!reply->isFinished()) loop.exec();
  poll.stop();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray body = reply->readAll();
  const bool networkError = reply->error() != QNetworkReply::NoError;
  // The reply belongs to the caller, and it is deleted before the manager goes out of scope.
  delete reply;
  if (cancelled) {
    out.error = 129;
    return out;
  }
  // A 404 gives an outcome with no error and the default match.
  if (status == 404) return out;  // not found
  if (networkError || !ParseMusicBrainzDiscReply(body, id, out.discs)) {
    out.error = 217;
    return out;
  }
  // For example, 0 discs gives kMatchNotFound, 1 gives kMatchExact and 3 gives kMatchSeveral.
  out.match = out.discs.empty() ? kMatchNotFound : out.discs.size() == 1 ? kMatchExact : kMatchSeveral;
  return out;
}

}  // namespace arl::rip
