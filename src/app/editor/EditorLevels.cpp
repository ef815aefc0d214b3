// The input level test: the recording meters run without recording whenever nothing plays or
// records and the preference "Always Test Levels" is on. The 50 ms metering tick (MeteringTick)
// drives the LEDs and the clipping lights while it runs.
#include <QPalette>

#include "CodeTables.h"
#include "EditorFiles.h"
#include "ErrorMessage.h"
#include "MainForm.h"
#include "PreferencesLogic.h"
#include "ResultCodes.h"
#include "SettingsStore.h"

namespace eng = arl::engine;

bool TEditorFiles::AlwaysTestLevels() const {
  if (preferences_ != nullptr) return preferences_->GetAlwaysTestLevels();
  // Without the preferences of a running program (tests, tools) the stored switch counts, with
  // the same fallback as the preferences: on.
  const arl::SettingsStore store(arl::kGroupSettings);
  return store.openResult() != arl::kOk || store.ReadBool("Always Test Levels", true);
}

void TEditorFiles::StartLevelTest() {
  if (form_.IsPlaying || form_.IsRecording || form_.IsTestingLevels) return;
  playRecTimer_->setInterval(50);
  const arl::RecordingFormat format = RecordingFormatChoice();
  const int code = eng::AudioStartRecordLevelTest(format.rate, format.bits, format.channels);
  if (code != 0) {
    arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
    return;
  }
  form_.IsTestingLevels = true;
  playRecTimer_->start();
}

void TEditorFiles::StopLevelTest() {
  form_.IsTestingLevels = false;
  playRecTimer_->stop();
  const int code = eng::AudioStopRecordLevelTest();
  if (code != 0) arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
  clippingTimer_->stop();
  ResetLevels();  // LEDs to 0, both lights off
}

void TEditorFiles::ClipLightsOff() {
  for (const char* name : {"LeftChannelClipping", "RightChannelClipping"}) {
    QWidget* light = form_.Control(name);
    QPalette pal = light->palette();
    if (pal.color(QPalette::Window) != form_.ClipOnColor) continue;
    pal.setColor(QPalette::Window, form_.ClipOffColor);
    light->setPalette(pal);
  }
}
