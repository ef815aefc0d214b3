// "Insert Silence": the thin dialog over InsertSilenceValue ("&Silence Time", seconds, help 99).
#pragma once

#include "HelpTopics.h"
#include "SilenceSettings.h"
#include "SpinValueForm.h"

class TInsertSilenceForm : public arl::tools::SpinValueForm<arl::tools::InsertSilenceValue> {
 public:
  explicit TInsertSilenceForm(QWidget* parent = nullptr)
      : SpinValueForm("Insert Silence", "&Silence Time", "seconds", arl::kHelpInsertSilence, parent) {}
};
