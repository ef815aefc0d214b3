// Preview through the real audio engine into a private sound server's null sink: the dialog's
// Preview renders the processed selection and the player runs through it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AudioEngine.h"
#include "EffectDialog.h"
#include "FxTestSupport.h"
#include "Prompt.h"
#include "QtTestApp.h"
#include "TestSupport.h"

using namespace fxtest;

namespace {

TEST(PreviewPlayback, DialogPreviewPlaysTheProcessedSelection) {
  arltest::QtApp();
  arltest::TempDir dir;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.path().string()));
  WriteWav(dir.file("in.wav"), Sine(22050, 16, 2, 4.0, 440, 0.3));
  using arl::fx::FieldKind;
  static const arl::fx::EffectLayout layout{
      "PreviewPlaybackTest", "t", "t", "VTECH32.so", 32,
      {{"delay", "Delay", FieldKind::Number, 4, 1, 2000, 250, 1},
       {"decay", "Decay", FieldKind::Number, 8, 0.001, 0.99, 0.5, 1000},
       {"repeats", "Repeats", FieldKind::Number, 12, 1, 7, 3, 1}}};
  arl::ScriptedPrompts prompts;
  arl::fx::EffectDialog dialog(layout, arl::fx::Defaults(layout));
  dialog.setPreviewSource(PluginFolder() + "VTECH32.so", dir.file("in.wav"), 22050, 66150);
  ASSERT_EQ(dialog.preview(), 0);
  EXPECT_TRUE(prompts.boxes().empty());
  uint32_t position = 0;
  for (int i = 0; i < 100 && position == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    position = arl::engine::AudioGetPosition(1);
  }
  EXPECT_GT(position, 0u);
  arl::engine::AudioStop();
  arl::engine::AudioEngineShutdown();
}

}  // namespace
