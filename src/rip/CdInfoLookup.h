// The CD information lookup: the user's own disc records first, then the disc's CD-Text, then the
// cache of earlier look-ups, then the providers chosen in the Options dialog in their order
// (CDDB, MusicBrainz). The first source that knows the disc answers; provider answers are
// cached. A lookup job runs on a thread of its own and is polled by the window, which never
// waits for a server; Cancel lets the window go on at once.
#pragma once

#include <QThread>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "CdInfoTypes.h"

namespace arl::rip {

inline constexpr const char* kProviderCddb = "CDDB";
inline constexpr const char* kProviderMusicBrainz = "MusicBrainz";

struct LookupOptions {
  std::vector<std::string> providers{kProviderCddb, kProviderMusicBrainz};  // in order; absent = off
  std::string cddbUrl;
  std::string musicBrainzUrl;
  int timeoutMs = 10000;
  std::string storeFolder;  // holds "user" (typed-in discs) and "cache"
};

// Settings "CD Info Providers", "CDDB Server", "MusicBrainz Server", "CD Info Timeout" (seconds)
// and "CD Info Folder" of the "Configuration" group.
LookupOptions LookupOptionsFromSettings();
int SaveLookupOptions(const LookupOptions& options);

// Blocking lookup (runs on the job's thread).
LookupOutcome RunLookup(const DiscQuery& query, const LookupOptions& options, const std::atomic<bool>* cancel);

// Keeps a disc the user typed in, found again by the next lookup of the same TOC.
bool SaveUserDisc(const LookupOptions& options, const std::string& toc, const DiscInfo& disc);

class CdInfoJob {
 public:
  CdInfoJob(DiscQuery query, LookupOptions options);
  ~CdInfoJob();  // cancels and waits for the thread (bounded by the timeout)
  CdInfoJob(const CdInfoJob&) = delete;
  CdInfoJob& operator=(const CdInfoJob&) = delete;

  bool Finished() const { return finished_.load(); }
  void Cancel() { cancel_ = true; }
  // The outcome once finished.
  const LookupOutcome& Outcome() const { return outcome_; }
  const std::string& Toc() const { return query_.toc; }

 private:
  DiscQuery query_;
  LookupOptions options_;
  LookupOutcome outcome_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> finished_{false};
  std::unique_ptr<QThread> thread_;
};

}  // namespace arl::rip
