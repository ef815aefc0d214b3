// The drive's sound through the CD engine the Rip window chose: the ripping engine (track
// numbers) or the CD engine (table-of-contents positions). Both play through the sound server.
#pragma once

#include "AnalogRipSession.h"

namespace arl::analog {

class DriveCdPlayback : public CdPlayback {
 public:
  explicit DriveCdPlayback(bool rippingEngine) : ripping_(rippingEngine) {}
  int Play(int drive, int position) override;
  void Stop(int drive) override;
  void Pause(int drive) override;
  void Resume(int drive) override;
  bool Sounding() override;

 private:
  bool ripping_;
};

}  // namespace arl::analog
