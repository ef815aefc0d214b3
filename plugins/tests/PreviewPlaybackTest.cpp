// Preview through the real audio engine into a private sound server's null sink: the dialog's
// Preview renders the processed selection and the player runs through it; the rendering keeps
// one temporary folder for the dialogs that follow, made again when it went.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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
  const arltest::PrivateTempFolder privateTemp;
  const std::filesystem::path& temp = privateTemp.path();
  // The preview folders inside the temporary folder.
  auto folders = [&temp] {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(temp)) out.push_back(e.path());
    return out;
  };
  arl::ScriptedPrompts prompts;
  auto previewPlays = [&] {
    arl::fx::EffectDialog dialog(layout, arl::fx::Defaults(layout));
    dialog.setPreviewSource(PluginFolder() + "VTECH32.so", dir.file("in.wav"), 22050, 66150);
    if (dialog.preview() != 0) return false;
    uint32_t position = 0;
    for (int i = 0; i < 100 && position == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      position = arl::engine::AudioGetPosition(1);
    }
    arl::engine::AudioStop();
    return position > 0;
  };
  ASSERT_TRUE(previewPlays());
  EXPECT_TRUE(prompts.boxes().empty());
  // The folder outlives the dialog and serves the next one.
  ASSERT_EQ(folders().size(), 1u);
  const std::filesystem::path first = folders().front();
  EXPECT_TRUE(std::filesystem::exists(first / "preview.wav"));
  EXPECT_TRUE(previewPlays());
  EXPECT_EQ(folders(), std::vector<std::filesystem::path>{first});
  // Gone meanwhile (a clean-up of the temporary folder): the next Preview makes another.
  std::filesystem::remove_all(first);
  EXPECT_TRUE(previewPlays());
  ASSERT_EQ(folders().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folders().front() / "preview.wav"));
  EXPECT_TRUE(prompts.boxes().empty());
  arl::engine::AudioEngineShutdown();
}

}  // namespace
