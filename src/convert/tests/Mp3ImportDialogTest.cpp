#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "Mp3ToWaveForm.h"
#include "Prompt.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "WaveFile.h"

namespace {

bool MakeMp3(const std::string& path, int seconds) {
  const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=1000:duration=" +
                          std::to_string(seconds) + " -ac 2 -ar 44100 -c:a libmp3lame -b:a 128k '" + path + "'";
  return std::system(cmd.c_str()) == 0;
}

TEST(Mp3ImportDialog, DecodesUnderTheDialogAndReturnsZero) {
  arltest::QtApp();
  arltest::TempDir dir;
  arl::ScriptedPrompts prompts;
  const std::string mp3 = dir.file("tone.mp3");
  ASSERT_TRUE(MakeMp3(mp3, 2));
  Tmp3towaveForm form;
  EXPECT_EQ(form.DecodeMp3(mp3, dir.file("tone.wav"), "Veltrane Auralith MP3 To Wave Conversion"), 0);
  EXPECT_EQ(form.windowTitle().toStdString(), "Veltrane Auralith MP3 To Wave Conversion");
  uint32_t frames = 0;
  ASSERT_EQ(arl::GetWaveFileInfo(dir.file("tone.wav"), &frames, nullptr), 0);
  EXPECT_NEAR(frames, 2 * 44100, 1152);
  EXPECT_TRUE(prompts.boxes().empty());
  EXPECT_FALSE(form.isVisible());
}

TEST(Mp3ImportDialog, CancelReturns431AndLeavesNoOutput) {
  arltest::QtApp();
  arltest::TempDir dir;
  arl::ScriptedPrompts prompts;
  const std::string mp3 = dir.file("long.mp3");
  ASSERT_TRUE(MakeMp3(mp3, 600));
  Tmp3towaveForm form;
  QTimer::singleShot(0, &form, [&form] { form.CancelButtonClick(); });
  EXPECT_EQ(form.DecodeMp3(mp3, dir.file("long.wav"), "x"), 431);
  EXPECT_FALSE(std::filesystem::exists(dir.file("long.wav")));
  EXPECT_EQ(prompts.numbers(), std::vector<int>{242});
}

TEST(Mp3ImportDialog, ANonMp3FileShowsTheDecoderMessage) {
  arltest::QtApp();
  arltest::TempDir dir;
  arl::ScriptedPrompts prompts;
  arltest::WriteBytes(dir.file("bad.mp3"), std::vector<uint8_t>(5000, 0x11));
  Tmp3towaveForm form;
  const int code = form.DecodeMp3(dir.file("bad.mp3"), dir.file("bad.wav"), "x");
  EXPECT_NE(code, 0);
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("bad.wav")));
}

}  // namespace
