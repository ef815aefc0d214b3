/*
 * Tests opening and importing MP3 files: CheckMp3ForOpening on good, damaged and missing files,
 * and Tmp3towaveForm's decode, cancel and bad-input paths. The MP3 sources are 1 kHz tones made by
 * the ffmpeg command-line tool, so the tests need it on the path. Messages are caught by
 * ScriptedPrompts; no test ever expects the missing-component offer or a link to be opened.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Mp3OpenCheck.h"
#include "Mp3ToWaveForm.h"
#include "Prompt.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "WaveFile.h"

namespace {

bool MakeMp3(const std::string& path, int seconds) {
  // The path is put in single quotes for the shell, so folders with spaces work.
  const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=1000:duration=" +
                          std::to_string(seconds) + " -ac 2 -ar 44100 -c:a libmp3lame -b:a 128k '" + path + "'";
  // Any nonzero exit status, including ffmpeg not being found, counts as failure to make the file.
  return std::system(cmd.c_str()) == 0;
}

// Opening an MP3 for editing: with the decoder present, a file it cannot read gets the decoder's
// own message about the file, never the offer to download a missing MP3 component (229).
TEST(Mp3OpenCheck, DamagedFilesAreReportedAsUnreadableNotAsAMissingCodec) {
  arltest::QtApp();
  arltest::TempDir dir;
  arl::ScriptedPrompts prompts;
  const std::string good = dir.file("tone.mp3");
  ASSERT_TRUE(MakeMp3(good, 1));
  EXPECT_EQ(arl::CheckMp3ForOpening(good), 0);
  EXPECT_TRUE(prompts.boxes().empty());

  std::vector<uint8_t> random(4096);
  // A fixed seed and a linear congruential step make the "random" bytes the same on every run.
  uint32_t x = 99;
  for (auto& b : random) {
    x = x * 1664525u + 1013904223u;
    // The top byte of each step is used; the low bits of this kind of generator repeat quickly.
    b = static_cast<uint8_t>(x >> 24);
  }
  const std::string text = "This is a shopping list, not music.\nEggs\nMilk\n";
  // The empty file, random bytes and plain text all go to the decoder, which must name the input
  // file as the problem.
  arltest::WriteBytes(dir.file("empty.mp3"), {});
  arltest::WriteBytes(dir.file("random.mp3"), random);
  arltest::WriteBytes(dir.file("text.mp3"), std::vector<uint8_t>(text.begin(), text.end()));
  for (const char* name : {"empty.mp3", "random.mp3", "text.mp3"}) {
    SCOPED_TRACE(name);
    const size_t before = prompts.boxes().size();
    const int shown = arl::CheckMp3ForOpening(dir.file(name));
    EXPECT_NE(shown, 0);
    // A damaged file must never be reported as the missing MP3 component.
    EXPECT_NE(shown, arl::kMsgMp3ComponentMissing);
    ASSERT_EQ(prompts.boxes().size(), before + 1);
    const arl::MessageBoxRequest& box = prompts.boxes().back();
    EXPECT_EQ(box.number, shown);
    EXPECT_EQ(box.icon, arl::PromptIcon::Error);
    EXPECT_NE(box.text.find("input file"), std::string::npos) << box.text;  // about the file itself
    EXPECT_TRUE(prompts.urls().empty());
  }
  // A missing file is one the decoder cannot open.
  const size_t before = prompts.boxes().size();
  // A file that does not exist is reported as 327, with a message naming the MP3 input.
  EXPECT_EQ(arl::CheckMp3ForOpening(dir.file("missing.mp3")), 327);
  ASSERT_EQ(prompts.boxes().size(), before + 1);
  EXPECT_NE(prompts.boxes().back().text.find("MP3 Input"), std::string::npos);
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
  // A decoded 2-second tone may differ from 88200 frames by up to one MP3 frame of 1152 samples.
  EXPECT_NEAR(frames, 2 * 44100, 1152);
  EXPECT_TRUE(prompts.boxes().empty());
  EXPECT_FALSE(form.isVisible());
}

TEST(Mp3ImportDialog, CancelReturns431AndLeavesNoOutput) {
  arltest::QtApp();
  arltest::TempDir dir;
  arl::ScriptedPrompts prompts;
  const std::string mp3 = dir.file("long.mp3");
  // Ten minutes of audio, so decoding is still running when the queued Cancel arrives.
  ASSERT_TRUE(MakeMp3(mp3, 600));
  Tmp3towaveForm form;
  // The single shot fires once DecodeMp3's dialog loop is running; the decode returns 431, shows
  // 242 and removes the partial WAV.
  QTimer::singleShot(0, &form, [&form] { form.CancelButtonClick(); });
  EXPECT_EQ(form.DecodeMp3(mp3, dir.file("long.wav"), "x"), 431);
  EXPECT_FALSE(std::filesystem::exists(dir.file("long.wav")));
  EXPECT_EQ(prompts.numbers(), std::vector<int>{242});
}

TEST(Mp3ImportDialog, ANonMp3FileShowsTheDecoderMessage) {
  arltest::QtApp();
  arltest::TempDir dir;
  arl::ScriptedPrompts prompts;
  // 5000 bytes of one repeated value contain no MP3 frame, so exactly one decoder message is
  // expected and no WAV is left.
  arltest::WriteBytes(dir.file("bad.mp3"), std::vector<uint8_t>(5000, 0x11));
  Tmp3towaveForm form;
  const int code = form.DecodeMp3(dir.file("bad.mp3"), dir.file("bad.wav"), "x");
  EXPECT_NE(code, 0);
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("bad.wav")));
}

}  // namespace
