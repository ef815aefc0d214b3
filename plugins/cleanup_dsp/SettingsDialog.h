// The settings dialog of a clean-up effect: a caption, one titled group of numeric fields and
// OK / Cancel. The user-interface libraries describe their fields; the dialog shows them modally
// over the host's window and hands the accepted values back.
#pragma once

#include <QString>

#include <vector>

#include "EffectPluginApi.h"

class QWidget;

namespace arl::cleanup {

struct SettingsField {
  QString label;       // with its & shortcut
  QString objectName;  // the spin box's object name
  double minimum = 0;
  double maximum = 0;
  int decimals = 0;
  double value = 0;    // in: the starting value; out: the accepted value
  QString suffix;
  QString specialText;  // shown instead of the minimum when not empty
};

// 0 when accepted (the fields hold the values), 2 when cancelled.
int32_t RunSettingsDialog(QWidget* parent, const QString& caption, const QString& groupTitle,
                          std::vector<SettingsField>& fields);

// The body of ShowEffectDialog: checks that a Qt application runs, turns the handle into the
// parent widget and keeps exceptions inside the library (4096).
template <typename Show>
int32_t GuardDialog(ArlWindowHandle parent, void* params, Show show);

}  // namespace arl::cleanup

#include "SettingsDialogGuard.inl"
