// The CD engine's writing calls: the check, the start of the burn thread, its status and stop.
#include "BurnEngine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <mutex>
#include <thread>
#include <vector>

#include "BurnCodes.h"
#include "BurnTarget.h"
#include "BurnTracks.h"
#include "CdDrives.h"
#include "CdEngine.h"
#include "DiscTarget.h"
#include "ImageTarget.h"
#include "ResultCodes.h"
#include "TempFiles.h"

namespace arl::burn {

namespace {

// The largest time a CUE sheet can give (99:59:74) bounds an image.
constexpr int64_t kMaxImageSectors = 100 * 60 * kFramesPerSecond - 1;

// State shared by the API calls and the burn thread. The mutex guards only the thread handle; stop
// is the cancel request that Prepare, ConvertTrack and WriteDisc poll; running is raised by
// StartCDBurning before the thread starts and dropped by Run as its last step.
struct Engine {
  std::mutex mutex;  // the thread handle
  std::thread worker;
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};
  BurnStatus status;
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

// False for a null array or any null or empty path; with count below 1 the loop never runs and a
// non-null array passes.
bool HasFiles(int count, const char* const* files) {
  if (!files) return false;
  for (int i = 0; i < count; ++i)
    if (!files[i] || !*files[i]) return false;
  return true;
}

// The common check of the pre-check and the start; `plans` gets the tracks when files are given.
int Check(int count, const char* const* files, int32_t speed, bool guard, const BurnTarget& target,
          std::vector<TrackPlan>* plans) {
  // The order of the checks decides which code a caller sees: track count, then target, then each
  // file, then room.
  if (count < 1 || count > kMaxTracks) {
    SetBurnFailure("An audio CD holds 1 to 99 tracks");
    return kBurnTrackCount;
  }
  if (target.kind == BurnTarget::None) {
    SetBurnFailure("No CD writer and no disc-image folder");
    return kBurnNoWriter;
  }
  int64_t sectors = 0;
  uint64_t convertedBytes = 0;
  const bool withFiles = HasFiles(count, files);
  for (int i = 0; withFiles && i < count; ++i) {
    TrackPlan plan;
    if (PlanTrack(files[i], guard, plan) != kBurnOk) {
      SetBurnFailure(std::string("Not a usable WAV file: ") + files[i]);
      return kBurnBadFile;
    }
    sectors += plan.sectors;
    // Converted copies are written beside the image (Prepare puts them in the image folder), so
    // the folder needs room for them as well as for the BIN file.
    if (!IsCdAudio(plan.format)) convertedBytes += plan.audioBytes;
    if (plans) plans->push_back(std::move(plan));
  }
  if (target.kind == BurnTarget::Image) {
    if (sectors > kMaxImageSectors) {
      SetBurnFailure("The tracks are too long for one disc");
      return kBurnNoRoom;
    }
    const int rc = CheckImageFolder(target.where, static_cast<uint64_t>(sectors) * kSectorBytes + convertedBytes);
    if (rc != kBurnOk) SetBurnFailure(rc == kBurnNoRoom ? "Not enough room in the disc-image folder" : "No disc-image folder");
    return rc;
  }
  // Two more seconds of sectors (150 at 75 a second) are asked for beyond the tracks; without
  // files 0 is passed, which skips the room check.
  return CheckDisc(target.where, speed, withFiles ? sectors + 150 : 0);
}

void RemoveConverted(const std::vector<TrackPlan>& plans) {
  for (const TrackPlan& p : plans)
    if (!p.converted.empty()) std::remove(p.converted.c_str());
}

// Everything before the writing proper: re-checking the files, converting, the guard, the texts.
int Prepare(std::vector<TrackPlan>& plans, bool guard, const BurnTarget& target, Engine& e) {
  const auto n = static_cast<int32_t>(plans.size());
  for (int32_t i = 0; i < n; ++i) {
    e.status.Set(kStateChecking, i);
    // With four tracks the percent runs 0, 25, 50, 75, then 100 after the loop.
    e.status.Preparation(i * 100 / n);
    if (e.stop.load()) return kCancelled;
    // Copied first: the path PlanTrack takes would otherwise be a reference to plans[i].source,
    // which PlanTrack resets before reading it.
    const std::string source = plans[static_cast<std::size_t>(i)].source;
    if (PlanTrack(source, guard, plans[static_cast<std::size_t>(i)]) != kBurnOk) {
      SetBurnFailure("Not a usable WAV file: " + source);
      return kBurnBadFile;
    }
  }
  e.status.Preparation(100);
  const std::string folder = target.kind == BurnTarget::Image ? target.where : SystemTempFolder();
  for (int32_t i = 0; i < n; ++i) {
    TrackPlan& plan = plans[static_cast<std::size_t>(i)];
    if (IsCdAudio(plan.format)) continue;
    e.status.Set(kStateConverting, i, 0, 100);
    const int rc = ConvertTrack(plan, folder, e.stop, [&e](int percent) { e.status.Progress(percent, 100); });
    // Copies converted before a failure keep their names in the plans, so Run's RemoveConverted
    // still deletes them.
    if (rc != kBurnOk) return rc;
  }
  // The guard's silence is part of each track's layout (see PlanTrack); this step shows it.
  for (int32_t i = 0; guard && i < n; ++i) {
    e.status.Set(kStateGuard, i);
    e.status.Guard(100);
  }
  for (int32_t i = 0; i < n; ++i) {
    e.status.Set(kStateTrackInfo, i);
    ReadTrackTags(plans[static_cast<std::size_t>(i)]);
  }
  return e.stop.load() ? kCancelled : kBurnOk;
}

// The plans are owned by the thread. Whatever happens, an exception included, the converted copies
// are removed and the final state is stored before running drops, so a caller that sees running
// false also sees the end state.
void Run(std::vector<TrackPlan> plans, BurnTarget target, int32_t speed, bool guard) {
  Engine& e = TheEngine();
  int rc = kBurnEngine;
  try {
    rc = Prepare(plans, guard, target, e);
    if (rc == kBurnOk) {
      const DiscText text = CommonText(plans);
      std::string cue;
      rc = target.kind == BurnTarget::Image ? WriteImage(target.where, plans, text, e.status, e.stop, cue)
                                            : WriteDisc(target.where, speed, plans, text, e.status, e.stop);
    }
  } catch (const std::exception& x) {
    SetBurnFailure(x.what());
    rc = kBurnEngine;
  } catch (...) {
    rc = kBurnEngine;
  }
  RemoveConverted(plans);
  // A cancel ends in the aborted state with kCancelled as result; every other code ends as
  // finished.
  if (rc == kCancelled) e.status.End(kStateAborted, kCancelled);
  else e.status.End(kStateFinished, rc);
  e.running = false;
}

}  // namespace

// The stop flag stays set after the join; StartCDBurning clears it before the next burn.
void EndBurning() {
  Engine& e = TheEngine();
  std::lock_guard lock(e.mutex);
  e.stop = true;
  if (e.worker.joinable()) e.worker.join();
}

}  // namespace arl::burn

using namespace arl::burn;

extern "C" {

int ISCDBurningPossible(int count, const char* const* files, int32_t speed, int32_t flag) {
  (void)flag;
  try {
    // The busy test takes no lock, and the check runs without the guard, so its sector count
    // leaves the guard's silence out.
    if (TheEngine().running.load()) return kBurnBusy;
    return Check(count, files, speed, false, ChooseTarget(), nullptr);
  } catch (...) {
    SetBurnFailure("The writer check failed");
    return kBurnEngine;
  }
}

int StartCDBurning(int count, const char* const* files, int32_t speed, uint8_t guard, int32_t flag) {
  (void)flag;
  Engine& e = TheEngine();
  try {
    std::lock_guard lock(e.mutex);
    const int32_t last = e.status.state();
    // A thread that has stored its end state is joined here even if running has not yet dropped,
    // so a start right after a finish is not refused as busy.
    if (e.worker.joinable() && (last == kStateFinished || last == kStateAborted)) e.worker.join();  // ending now
    if (e.running.load()) return kBurnBusy;
    if (e.worker.joinable()) e.worker.join();
    if (!HasFiles(count, files)) {
      SetBurnFailure("No files to write");
      // A null or empty path list is reported as a track-count failure when the count itself is
      // out of range, otherwise as a bad file.
      return count < 1 || count > kMaxTracks ? kBurnTrackCount : kBurnBadFile;
    }
    const BurnTarget target = ChooseTarget();
    std::vector<TrackPlan> plans;
    if (const int rc = Check(count, files, speed, guard != 0, target, &plans); rc != kBurnOk) return rc;
    // The flags and the starting status are set before the thread exists, so a status read right
    // after the start shows state 2 rather than the previous burn's end.
    e.stop = false;
    e.status.Begin(count);
    e.running = true;
    try {
      e.worker = std::thread(Run, std::move(plans), target, speed, guard != 0);
    } catch (...) {
      // Thread creation can throw; the status goes back to idle and busy is returned.
      e.running = false;
      e.status.End(kStateIdle, 0);
      SetBurnFailure("The burn could not be started");
      return kBurnBusy;
    }
    return kBurnOk;
  } catch (...) {
    SetBurnFailure("The burn could not be started");
    return kBurnEngine;
  }
}

int GetCDBurningStatus(TBURNSTATUS* status) {
  if (!status) return 1;
  TheEngine().status.CopyTo(*status);
  return 0;
}

int StopCDBurning(void) {
  Engine& e = TheEngine();
  if (e.running.load()) e.stop = true;
  return 0;
}

// At most 255 bytes are copied and a terminator added, so the 256-byte buffer is never overrun by
// the text.
int GetExceptionString(char* text) {
  if (!text) return 1;
  const std::string failure = BurnFailure();
  const std::size_t n = std::min<std::size_t>(failure.size(), 255);
  std::memcpy(text, failure.data(), n);
  text[n] = '\0';
  return 0;
}

int GetNumCDWriters(void) {
  try {
    std::error_code ec;
    const std::string folder = arl::cd::ImageFolder();
    // The error code keeps a missing or unreadable folder from throwing; it then counts as no
    // folder.
    const bool image = !folder.empty() && std::filesystem::is_directory(folder, ec);
    return CountDiscWriters() + (image ? 1 : 0);
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
