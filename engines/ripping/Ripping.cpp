// The ripping engine's flat calls over the drive list, the extraction thread, the audition and
// the device watch.
#include "Ripping.h"

#include <cdio/cdio.h>
#include <cdio/mmc_ll_cmds.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "Audition.h"
#include "CdDrives.h"
#include "CdExtract.h"
#include "DeviceWatch.h"

using namespace arl::cd;

namespace {

// Process-wide engine state. The mutex guards worker, locks and tocs. status and running are
// atomics, so the polling calls can read them without the lock.
struct RipEngine {
  std::mutex mutex;
  std::thread worker;
  ExtractControl control;
  std::atomic<int> status{kRipFinished};
  std::atomic<bool> running{false};
  std::map<int, CdIo_t*> locks;  // drive index → handle holding the tray lock (nullptr: an image)
  std::map<int, Toc> tocs;       // read by ASPIGetNumTracks
};

RipEngine& Engine() {
  static RipEngine engine;
  return engine;
}

// Joins only a worker that has already cleared `running`, so this never blocks on a live
// extraction. Callers hold the mutex.
void JoinFinished(RipEngine& e) {
  if (e.worker.joinable() && !e.running.load()) e.worker.join();
}

// Serves the cached table of contents when one exists. Otherwise it reads the disc with the mutex
// released, so a slow read does not block other calls, and then stores the result.
bool TocOf(int drive, Toc& toc) {
  RipEngine& e = Engine();
  {
    std::lock_guard lock(e.mutex);
    auto it = e.tocs.find(drive);
    if (it != e.tocs.end()) {
      toc = it->second;
      return true;
    }
  }
  DriveEntry entry;
  if (!DriveList::Instance().Get(drive, entry) || ReadToc(entry, toc) != 0) return false;
  std::lock_guard lock(e.mutex);
  e.tocs[drive] = toc;
  return true;
}

}  // namespace

extern "C" {

int InitializeRippingEngine(void* window) {
  DriveList::Instance().Rescan();
  StartDeviceWatch(window, ImageFolder());
  return 0;
}

void CleanupRippingEngine(void) {
  ASPIStopRipping();
  StopAudition();
  StopDeviceWatch();
  // Drive indexes 0 through 255 are tried, and each tray this engine locked is unlocked so that
  // its device handle is closed.
  for (int d = 0; d < 256; ++d)
    if (ASPIIsTrayLocked(d)) LockUnlock(d, 0);
}

int ASPIGetNumCDDrives(void) {
  RipEngine& e = Engine();
  {
    std::lock_guard lock(e.mutex);
    // A rescan can renumber the drives, so every cached table of contents is dropped first.
    e.tocs.clear();
  }
  return DriveList::Instance().Rescan();
}

int ASPIGetDriveDetails(int drive, char* letter, char* description) {
  DriveEntry entry;
  if (!DriveList::Instance().Get(drive, entry)) return 1;
  if (letter) *letter = entry.letter;
  if (description) {
    // Copies at most 254 characters and puts the terminator at index 254, which fits the 255-byte
    // buffer.
    std::strncpy(description, entry.description.c_str(), 254);
    description[254] = '\0';
  }
  return 0;
}

int ASPIGetNumTracks(int drive) {
  RipEngine& e = Engine();
  {
    std::lock_guard lock(e.mutex);
    // The cached entry is dropped so that the count reflects the disc now in the drive.
    e.tocs.erase(drive);
  }
  Toc toc;
  return TocOf(drive, toc) ? static_cast<int>(toc.tracks.size()) : 0;
}

int ASPIGetTrackDetails(int drive, int track, uint8_t* audio, int32_t* length, int32_t* start) {
  Toc toc;
  // `track` is 1-based, so 0 and any value above the track count give 1.
  if (!TocOf(drive, toc) || track < 1 || track > static_cast<int>(toc.tracks.size())) return 1;
  const TrackEntry& t = toc.tracks[static_cast<std::size_t>(track - 1)];
  if (audio) *audio = t.audio ? 1 : 0;
  if (length) *length = t.length;
  if (start) *start = t.start;
  return 0;
}

int ASPISaveTrackToFile(int drive, int track, const char* path) {
  RipEngine& e = Engine();
  std::lock_guard lock(e.mutex);
  // The check happens under the mutex, so two callers cannot both start an extraction.
  if (e.running.load()) return 1;
  // A finished worker must be joined before `worker` is assigned again, because assigning to a
  // joinable std::thread terminates the program.
  JoinFinished(e);
  DriveEntry entry;
  if (!path || !*path || !DriveList::Instance().Get(drive, entry)) return kRipNoDisc;
  e.control.stop = false;
  e.control.percent = 0;
  // The status is set to running before the thread starts, so a poll right after this call sees 10
  // and not the previous result.
  e.status = kRipRunning;
  e.running = true;
  // The drive entry and the path are captured by value, so the caller's buffer is not needed after
  // return. `track - 1` turns the track number into a table-of-contents position.
  e.worker = std::thread([entry, track, out = std::string(path), &e] {
    e.status = ExtractTrack(entry, track - 1, out, e.control);
    e.running = false;
  });
  return 0;
}

uint16_t ASPIGetRippingProgress(void) { return static_cast<uint16_t>(Engine().control.percent.load()); }

uint16_t ASPIGetCDRippingStatus(void) {
  RipEngine& e = Engine();
  // The status is read before `running`. A poll that races the worker's end can still return 10,
  // and the next poll returns the result.
  const int status = e.status.load();
  if (!e.running.load()) {
    std::lock_guard lock(e.mutex);
    JoinFinished(e);
  }
  return static_cast<uint16_t>(status);
}

void ASPIStopRipping(void) {
  RipEngine& e = Engine();
  std::lock_guard lock(e.mutex);
  e.control.stop = true;
  // The join blocks until ExtractTrack sees the stop flag and returns. The status keeps whatever
  // ExtractTrack returned.
  if (e.worker.joinable()) e.worker.join();
  e.running = false;
}

int ASPIPlayAudioTrack(int drive, int track) {
  DriveEntry entry;
  if (!DriveList::Instance().Get(drive, entry)) return kRipNoDisc;
  return StartAudition(entry, track - 1);
}

int ASPIStopAudioPlayback(int) {
  StopAudition();
  return 0;
}

int ASPIPauseResumeAudioTrack(int, int resume) {
  PauseResumeAudition(resume != 0);
  return 0;
}

// The drive must be listed. Locking a drive that is already locked returns 0 without doing
// anything. An image is only recorded, with a null handle. A real drive keeps its opened handle
// until it is unlocked.
int LockUnlock(int drive, int lock) {
  RipEngine& e = Engine();
  DriveEntry entry;
  if (!DriveList::Instance().Get(drive, entry)) return 1;
  std::lock_guard guard(e.mutex);
  auto it = e.locks.find(drive);
  if (lock) {
    if (it != e.locks.end()) return 0;
    CdIo_t* handle = nullptr;
    if (!entry.image) {
      handle = cdio_open(entry.device.c_str(), DRIVER_DEVICE);
      if (!handle) return 1;
      mmc_prevent_allow_medium_removal(handle, false, true, 0);
    }
    e.locks[drive] = handle;
  } else if (it != e.locks.end()) {
    if (it->second) {
      mmc_prevent_allow_medium_removal(it->second, false, false, 0);
      cdio_destroy(it->second);
    }
    e.locks.erase(it);
  }
  return 0;
}

int ASPIIsTrayLocked(int drive) {
  RipEngine& e = Engine();
  std::lock_guard guard(e.mutex);
  return e.locks.count(drive) ? 1 : 0;
}

int ASPIGetCDText(int drive, int track, int field, char* text, int size) {
  if (!text || size <= 0) return 1;
  text[0] = '\0';
  DriveEntry entry;
  if (!DriveList::Instance().Get(drive, entry)) return 1;
  const auto entries = ReadCdText(entry);
  // Entry 0 is the disc and entry n is track n, so the index is checked against the entry count.
  if (track < 0 || track >= static_cast<int>(entries.size())) return 1;
  const std::string& v = field == 0 ? entries[static_cast<std::size_t>(track)].title
                                    : entries[static_cast<std::size_t>(track)].performer;
  if (v.empty()) return 1;
  // Text longer than size-1 is cut, and the result is always terminated.
  std::strncpy(text, v.c_str(), static_cast<std::size_t>(size - 1));
  text[size - 1] = '\0';
  return 0;
}

}  // extern "C"
