#include "CddbProvider.h"

#include <cddb/cddb.h>

#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace arl::rip {

namespace {

struct DiscDeleter {
  void operator()(cddb_disc_t* d) const { cddb_disc_destroy(d); }
};
using DiscPtr = std::unique_ptr<cddb_disc_t, DiscDeleter>;

DiscPtr MakeDisc(const DiscQuery& query) {
  DiscPtr disc(cddb_disc_new());
  if (!disc) return disc;
  for (int32_t offset : query.offsets) {
    cddb_track_t* t = cddb_track_new();
    cddb_track_set_frame_offset(t, offset);
    cddb_disc_add_track(disc.get(), t);
  }
  cddb_disc_set_length(disc.get(), static_cast<unsigned>(query.leadOut / 75));
  cddb_disc_calc_discid(disc.get());
  return disc;
}

std::string Text(const char* s) { return s ? s : ""; }

DiscInfo InfoOf(cddb_disc_t* disc) {
  DiscInfo info;
  info.source = "CDDB";
  info.artist = Text(cddb_disc_get_artist(disc));
  info.album = Text(cddb_disc_get_title(disc));
  info.genre = Text(cddb_disc_get_genre(disc));
  if (info.genre.empty()) info.genre = Text(cddb_disc_get_category_str(disc));
  if (const unsigned year = cddb_disc_get_year(disc)) info.year = std::to_string(year);
  for (cddb_track_t* t = cddb_disc_get_track_first(disc); t; t = cddb_disc_get_track_next(disc))
    info.titles.push_back(Text(cddb_track_get_title(t)));
  return info;
}

}  // namespace

std::string CddbDiscId(const DiscQuery& query) {
  DiscPtr disc = MakeDisc(query);
  char id[16];
  std::snprintf(id, sizeof id, "%08x", disc ? cddb_disc_get_discid(disc.get()) : 0u);
  return id;
}

LookupOutcome CddbLookup(const DiscQuery& query, const std::string& url, int timeoutSeconds) {
  LookupOutcome out;
  const QUrl u(QString::fromStdString(url));
  if (query.offsets.empty() || !u.isValid() || u.host().isEmpty()) {
    out.error = 217;
    return out;
  }
  static std::once_flag once;
  std::call_once(once, [] {
    libcddb_init();
    cddb_log_set_level(getenv("ARL_CDDB_DEBUG") ? CDDB_LOG_DEBUG : CDDB_LOG_NONE);
  });
  cddb_conn_t* conn = cddb_new();
  if (!conn) {
    out.error = 217;
    return out;
  }
  std::unique_ptr<cddb_conn_t, void (*)(cddb_conn_t*)> guard(conn, cddb_destroy);
  cddb_cache_disable(conn);  // the lookup keeps its own cache
  cddb_http_enable(conn);
  cddb_set_server_name(conn, u.host().toStdString().c_str());
  cddb_set_server_port(conn, u.port(80));
  cddb_set_http_path_query(conn, u.path().toStdString().c_str());
  cddb_set_timeout(conn, static_cast<unsigned>(timeoutSeconds > 0 ? timeoutSeconds : 1));
  cddb_set_charset(conn, "UTF-8");

  DiscPtr disc = MakeDisc(query);
  const int matches = cddb_query(conn, disc.get());
  if (matches < 0) {
    out.error = 217;
    return out;
  }
  // Every candidate is read: its category and disc id come from the query's answer.
  std::vector<DiscPtr> found;
  for (int i = 0; i < matches; ++i) {
    if (i > 0 && !cddb_query_next(conn, disc.get())) break;
    DiscPtr candidate(cddb_disc_clone(disc.get()));
    if (candidate) found.push_back(std::move(candidate));
  }
  for (DiscPtr& candidate : found) {
    if (cddb_read(conn, candidate.get()) != 1) continue;
    out.discs.push_back(InfoOf(candidate.get()));
  }
  if (matches > 0 && out.discs.empty()) {
    out.error = 217;  // named candidates that could not be read
    return out;
  }
  out.match = out.discs.empty() ? kMatchNotFound : out.discs.size() == 1 ? kMatchExact : kMatchSeveral;
  return out;
}

}  // namespace arl::rip
