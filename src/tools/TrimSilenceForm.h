// "Trim Silence": the thin dialog over TrimSilenceValue ("&Silence (% of Maximum)", help 19).
#pragma once

#include "HelpTopics.h"
#include "SilenceSettings.h"
#include "SpinValueForm.h"

class TTrimSilenceForm : public arl::tools::SpinValueForm<arl::tools::TrimSilenceValue> {
 public:
  explicit TTrimSilenceForm(QWidget* parent = nullptr)
      : SpinValueForm("Trim Silence", "&Silence (% of Maximum)", "", arl::kHelpTrimSilence, parent) {}
};
