#include "CdInfoLookup.h"

#include <QStandardPaths>
#include <QStringList>

#include "CddbProvider.h"
#include "DiscStore.h"
#include "MusicBrainzProvider.h"
#include "SettingsStore.h"

namespace arl::rip {

namespace {

bool HasText(const DiscInfo& d) {
  if (!d.album.empty() || !d.artist.empty()) return true;
  for (const auto& t : d.titles)
    if (!t.empty()) return true;
  return false;
}

std::string DefaultStoreFolder() {
  return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/cdinfo")).toStdString();
}

}  // namespace

LookupOptions LookupOptionsFromSettings() {
  SettingsStore s(kGroupConfiguration);
  LookupOptions o;
  o.providers.clear();
  const QString list = QString::fromStdString(s.ReadString("CD Info Providers", "CDDB,MusicBrainz"));
  for (const QString& p : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const std::string name = p.trimmed().toStdString();
    if (name == kProviderCddb || name == kProviderMusicBrainz) o.providers.push_back(name);
  }
  o.cddbUrl = s.ReadString("CDDB Server", kDefaultCddbUrl);
  o.musicBrainzUrl = s.ReadString("MusicBrainz Server", kDefaultMusicBrainzUrl);
  const int64_t seconds = s.ReadInt("CD Info Timeout", 10);
  o.timeoutMs = static_cast<int>(std::clamp<int64_t>(seconds, 1, 120) * 1000);
  o.storeFolder = s.ReadString("CD Info Folder", DefaultStoreFolder());
  return o;
}

int SaveLookupOptions(const LookupOptions& o) {
  std::string list;
  for (const auto& p : o.providers) list += (list.empty() ? "" : ",") + p;
  SettingsStore s(kGroupConfiguration);
  return s.WriteStrings({{"CD Info Providers", list},
                         {"CDDB Server", o.cddbUrl},
                         {"MusicBrainz Server", o.musicBrainzUrl},
                         {"CD Info Timeout", std::to_string(o.timeoutMs / 1000)}});
}

bool SaveUserDisc(const LookupOptions& options, const std::string& toc, const DiscInfo& disc) {
  DiscInfo d = disc;
  d.source = "Local";
  return DiscStore(options.storeFolder + "/user").Save(toc, {d});
}

LookupOutcome RunLookup(const DiscQuery& query, const LookupOptions& options, const std::atomic<bool>* cancel) {
  LookupOutcome out;
  const auto cancelled = [&] { return cancel && cancel->load(); };
  if (std::vector<DiscInfo> user = DiscStore(options.storeFolder + "/user").Find(query.toc); !user.empty()) {
    out.match = kMatchExact;
    out.discs = {user.front()};
    return out;
  }
  if (!query.cdText.empty() && HasText(query.cdText.front())) {
    out.match = kMatchExact;
    out.discs = {query.cdText.front()};
    return out;
  }
  const DiscStore cache(options.storeFolder + "/cache");
  if (std::vector<DiscInfo> cached = cache.Find(query.toc); !cached.empty()) {
    out.match = cached.size() == 1 ? kMatchExact : kMatchSeveral;
    out.discs = std::move(cached);
    return out;
  }
  int error = 0;
  for (const std::string& provider : options.providers) {
    if (cancelled()) {
      out.error = 129;
      return out;
    }
    LookupOutcome r;
    if (provider == kProviderCddb) {
      r = CddbLookup(query, options.cddbUrl.empty() ? kDefaultCddbUrl : options.cddbUrl, (options.timeoutMs + 999) / 1000);
    } else if (provider == kProviderMusicBrainz) {
      r = MusicBrainzLookup(query, options.musicBrainzUrl.empty() ? kDefaultMusicBrainzUrl : options.musicBrainzUrl,
                            options.timeoutMs, cancel);
    } else {
      continue;
    }
    if (cancelled()) {
      out.error = 129;
      return out;
    }
    if (r.error != 0) {
      error = r.error;
      continue;
    }
    if (r.match == kMatchExact || r.match == kMatchSeveral) {
      cache.Save(query.toc, r.discs);
      return r;
    }
  }
  out.error = error;  // not found anywhere; a failing provider is reported when none knew the disc
  return out;
}

CdInfoJob::CdInfoJob(DiscQuery query, LookupOptions options) : query_(std::move(query)), options_(std::move(options)) {
  thread_.reset(QThread::create([this] {
    outcome_ = RunLookup(query_, options_, &cancel_);
    finished_ = true;
  }));
  thread_->start();
}

CdInfoJob::~CdInfoJob() {
  cancel_ = true;
  thread_->wait();
}

}  // namespace arl::rip
