// The input level test: the recording meters run without recording whenever nothing plays or
// records and the preference "Always Test Levels" is on. The 50 ms metering tick (MeteringTick)
// drives the LEDs and the clipping lights while it runs.
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include "CodeTables.h"
#include "EditorTransport.h"
#include "EditorWindow.h"
#include "EditorDocuments.h"
#include "ErrorMessage.h"
#include "PreferencesLogic.h"
#include "ResultCodes.h"
#include "SettingsStore.h"

namespace eng = arl::engine;

bool TEditorTransport::AlwaysTestLevels() const {
  if (preferences_ != nullptr) return preferences_->GetAlwaysTestLevels();
  // Without the preferences of a running program (tests, tools) the stored switch counts, with
  // the same fallback as the preferences: on.
  const arl::SettingsStore store(arl::kGroupSettings);
  return store.openResult() != arl::kOk || store.ReadBool("Always Test Levels", true);
}

void TEditorTransport::StartLevelTest() {
  if (window_.IsPlaying || window_.IsRecording || window_.IsTestingLevels) return;
  playRecTimer_->setInterval(50);
  const arl::RecordingFormat format = RecordingFormatChoice();
  const int code = eng::AudioStartRecordLevelTest(format.rate, format.bits, format.channels);
  if (code != 0) {
    arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
    return;
  }
  window_.IsTestingLevels = true;
  playRecTimer_->start();
}

void TEditorTransport::StopLevelTest() {
  window_.IsTestingLevels = false;
  playRecTimer_->stop();
  const int code = eng::AudioStopRecordLevelTest();
  if (code != 0) arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
  clippingTimer_->stop();
  ResetLevels();  // LEDs to 0, both lights off
}

void TEditorTransport::ClipLightsOff() {
  for (const char* name : {"LeftChannelClipping", "RightChannelClipping"}) {
    QWidget* light = window_.Control(name);
    QPalette pal = light->palette();
    if (pal.color(QPalette::Window) != window_.ClipOnColor) continue;
    pal.setColor(QPalette::Window, window_.ClipOffColor);
    light->setPalette(pal);
  }
}
