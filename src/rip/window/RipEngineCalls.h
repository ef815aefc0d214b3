// The engine the Rip window uses, chosen once: the ripping engine when it initialised, else the
// CD engine. Both are reached through the same small set of calls here; track arguments are
// table-of-contents positions (0-based) and converted for the ripping engine.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace arl::rip {

class RipEngineCalls {
 public:
  // Initialises both engines with `window` as the receiver of device changes.
  void Initialize(void* window);
  void Cleanup();

  bool ripping() const { return useRipping_; }
  bool ready() const { return ready_; }

  int DriveCount();
  // 0, or nonzero when the description could not be read (the drive is still listed).
  int DriveDetails(int drive, char& letter, std::string& description);
  bool IsImageDrive(int drive);
  int TrackCount(int drive);
  // 0, else nonzero. `start` is -1 with the CD engine (it reports no start frames).
  int TrackDetails(int drive, int position, bool& audio, int32_t& length, int32_t& start);
  int Play(int drive, int position);
  void StopPlay(int drive);
  void Lock(int drive, bool lock);
  // The disc's CD-Text: index 0 the disc, i track position i - 1 (empty strings when absent).
  bool CdText(int drive, int positions, std::vector<std::pair<std::string, std::string>>& entries);

 private:
  bool useRipping_ = true;
  bool ready_ = false;
  bool rippingReady_ = false;
  bool cdReady_ = false;
};

}  // namespace arl::rip
