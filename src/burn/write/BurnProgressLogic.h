// What the burn progress dialog shows for each status of the CD engine, without widgets: the
// label, the bar, the Abort button and whether the dialog ends. The engine calls the dialog
// makes are a seam, so the dialog can follow any source of statuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "CdEngine.h"

namespace arl {

struct BurnEngineCalls {
  int (*status)(TBURNSTATUS*) = GetCDBurningStatus;
  int (*stop)() = StopCDBurning;
};

enum class BurnEnd { None, Closed, Finished, Aborted };

struct BurnView {
  std::optional<std::string> label;  // unset: the label stays as it is
  std::optional<int> bar;
  std::optional<bool> abortEnabled;
  bool focusAbort = false;
  bool showBar = false;
  bool setWritingFlag = false;
  BurnEnd end = BurnEnd::None;
};

inline constexpr const char* kBurnLabelIdle = "CD Burning: ";

// done × 100 / total, or 100 when done reaches total.
int BurnPercent(int32_t done, int32_t total);
// The dialog's reaction to one status of the CD engine.
BurnView ViewOfStatus(const TBURNSTATUS& status);

}  // namespace arl
