/*
 * Auditions a CD track: a reader thread extracts it into a temporary WAV, then starts playback on
 * the audio engine. One static AuditionState holds the thread, the stop control, the file path and
 * three flags. Start, stop and pause run under its mutex, while the thread sees only the atomics
 * and the stop control. A pause asked for before playback starts is applied by the thread as soon
 * as playback begins.
 */
#include "Audition.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "AudioEngine.h"
#include "CdExtract.h"
#include "TempFiles.h"

namespace arl::cd {

namespace {

struct AuditionState {
  std::mutex mutex;
  std::thread reader;
  // The stop flag here is shared with ExtractTrack, which checks it before each batch, so
  // StopAudition's join waits for at most one batch.
  ExtractControl control;
  std::string file;
  std::atomic<bool> active{false};
  std::atomic<bool> playing{false};
  std::atomic<bool> paused{false};
};

AuditionState& State() {
  static AuditionState state;
  return state;
}

// The arguments are taken by value so they stay valid after StartAudition returns.
void Run(DriveEntry drive, int position, std::string file) {
  AuditionState& s = State();
  const int rc = ExtractTrack(drive, position, file, s.control, ReadMode::Fast);
  // On a failed or stopped read nothing plays, and the audition stays active until StopAudition
  // clears it and removes the file.
  if (rc != kRipFinished || s.control.stop.load()) return;
  if (engine::AudioPlayWave(file.c_str(), 0, 1, 0, 0, 0) == 0) {
    s.playing = true;
    if (s.paused.load()) engine::AudioPause();
  }
}

}  // namespace

int StartAudition(const DriveEntry& drive, int position) {
  // Called before the lock is taken, because StopAudition locks the same non-recursive mutex
  // itself.
  StopAudition();
  Toc toc;
  // The table of contents is checked up front, so a bad position is reported at once and no thread
  // is started.
  if (ReadToc(drive, toc) != 0) return kRipNoDisc;
  if (position < 0 || position >= static_cast<int>(toc.tracks.size()) ||
      !toc.tracks[static_cast<std::size_t>(position)].audio)
    return kRipNoSuchTrack;
  AuditionState& s = State();
  std::lock_guard lock(s.mutex);
  s.file = CreateTempFile(SystemTempFolder(), "ARLCD");
  if (s.file.empty()) return kRipCannotCreate;
  // The flags are reset before the thread starts, so it never sees values from the previous
  // audition.
  s.control.stop = false;
  s.paused = false;
  s.playing = false;
  s.active = true;
  s.reader = std::thread(Run, drive, position, s.file);
  return 0;
}

void StopAudition() {
  AuditionState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.active.load()) return;
  s.control.stop = true;
  // The reader is joined before playback is stopped, so the thread cannot start playback after
  // AudioStop.
  if (s.reader.joinable()) s.reader.join();
  if (s.playing.load()) engine::AudioStop();
  s.playing = false;
  s.active = false;
  std::error_code ec;
  if (!s.file.empty()) std::filesystem::remove(s.file, ec);
  s.file.clear();
}

void PauseResumeAudition(bool resume) {
  AuditionState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.active.load()) return;
  // The wish is stored even before playback starts, so Run can pause as soon as it plays.
  s.paused = !resume;
  if (s.playing.load()) {
    if (resume) engine::AudioResume(); else engine::AudioPause();
  }
}

bool AuditionActive() { return State().active.load(); }
bool AuditionPlaying() { return State().playing.load(); }

}  // namespace arl::cd
