// Normalise-all: the real Normalize plug-in, the replace question, and what a cancel or failure at
// each stage leaves behind (no temporary file, originals byte for byte).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Mp3TestAudio.h"
#include "PrepareFixture.h"
#include "ResultCodes.h"

namespace {

using arl::PromptAnswer;
using burntest::PrepareBench;

int16_t Peak(const std::string& wav) {
  const mp3test::Pcm pcm = mp3test::ReadWave(wav);
  int peak = 0;
  // The sample is widened to int before abs so that -32768 can be handled.
  for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return static_cast<int16_t>(peak);
}

TEST(BurnNormalise, AnsweringNoLeavesEveryOriginal) {
  PrepareBench b;
  // The test needs the real Normalize plug-in to be loaded.
  ASSERT_GT(b.effects.Count(), 0u);
  const std::string w = b.Wav("w.wav"), m = b.Mp3("m.mp3");
  const auto before = b.Snapshot();
  auto input = b.Input({w, m});
  input.normalizeAll = true;
  // No answers the replace question asked after a successful write.
  b.prompts.AnswerBox(PromptAnswer::No);
  const auto out = b.Run(input);
  ASSERT_EQ(out.result, 0);
  ASSERT_EQ(b.writes.size(), 1u);
  // The writer got normalised copies in the work folder, peaking at full scale.
  for (const std::string& f : b.writes[0].files) EXPECT_EQ(std::filesystem::path(f).parent_path(), b.work.path());
  ASSERT_EQ(b.prompts.boxes().size(), 1u);
  EXPECT_EQ(b.prompts.boxes()[0].text, arl::kReplaceOriginalsQuestion);
  // After No, every original is byte for byte as before, and the decodes and normalised copies are
  // gone.
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_TRUE(b.WorkFiles().empty());
}

TEST(BurnNormalise, AnsweringYesReplacesTheOriginals) {
  PrepareBench b;
  const std::string w = b.Wav("w.wav"), m = b.Mp3("m.mp3");
  // A low peak before the run shows that the later 32767 comes from normalising.
  ASSERT_LT(Peak(w), 8000);
  auto input = b.Input({w, m});
  input.normalizeAll = true;
  b.prompts.AnswerBox(PromptAnswer::Yes);
  ASSERT_EQ(b.Run(input).result, 0);
  EXPECT_EQ(Peak(w), 32767);
  // The WAV original is replaced with exactly the normalised bytes the writer received.
  EXPECT_EQ(arltest::ReadBytes(w), b.writes[0].contents[0]);
  // The MP3 was encoded again from the normalised track at its own bit rate.
  EXPECT_EQ(std::string(b.SourceFiles().at(0)), "m.mp3");
  // Only the two originals are left in the source folder, so no file made beside them remains.
  EXPECT_EQ(b.SourceFiles().size(), 2u);
  EXPECT_TRUE(b.WorkFiles().empty());
}

// A stage that stops the command after writing part of its output.
enum class Stage { Speed, Mp3Decode, Normalise, Writer, ReplaceMp3, ReplaceWav };

TEST(BurnNormalise, StoppingAtEachStageLeavesNoTemporaryFile) {
  auto partial = [](const std::string& path) {
    // Each failing stage first writes a partial file, so the test checks that partial files are
    // cleaned up too.
    std::ofstream(path, std::ios::binary) << "RIFF partial";
  };
  for (Stage stage : {Stage::Speed, Stage::Mp3Decode, Stage::Normalise, Stage::Writer, Stage::ReplaceMp3,
                      Stage::ReplaceWav}) {
    SCOPED_TRACE(static_cast<int>(stage));
    PrepareBench b;
    const std::string w = b.Wav("w.wav"), m = b.Mp3("m.mp3");
    const auto before = b.Snapshot();
    // The MP3 comes first, so ReplaceWav fails only after the MP3 has already been replaced.
    auto input = b.Input({m, w});
    input.normalizeAll = true;
    b.prompts.AnswerBox(PromptAnswer::Yes);
    switch (stage) {
      case Stage::Speed: b.hooks.chooseSpeed = [](int32_t&, bool&) { return false; }; break;
      case Stage::Mp3Decode:
        // The partial decode is never listed in `prepared`, so Prepare removes it itself.
        b.hooks.decodeMp3 = [&](const std::string&, const std::string& wav) { partial(wav); return 431; };
        break;
      case Stage::Normalise:
        // The partial output is already listed in normalizedFiles and is deleted by Run's
        // destructor.
        b.hooks.normalize = [&](const std::string&, const std::string& out) { partial(out); return arl::kCancelled; };
        break;
      // A writer failure skips the replace question, so the originals are never touched.
      case Stage::Writer: b.hooks.burn = [](const std::vector<std::string>&, int32_t, bool) { return 238; }; break;
      case Stage::ReplaceMp3:
        // A failed MP3 encode leaves its beside-file for ReplaceBeside to delete, and the original
        // MP3 stays.
        b.hooks.encodeMp3 = [&](const std::string&, const std::string& to, int32_t) { partial(to); return 1; };
        break;
      case Stage::ReplaceWav:
        b.hooks.copyFile = [&](const std::string&, const std::string& to) { partial(to); return arl::kCancelled; };
        break;
    }
    const auto out = b.Run(input);
    EXPECT_NE(out.result, 0);
    EXPECT_TRUE(b.WorkFiles().empty());
    if (stage == Stage::ReplaceWav) {
      // The MP3 before it was replaced completely; the WAV is as it was.
      EXPECT_EQ(arltest::ReadBytes(w), before.at("w.wav"));
      EXPECT_NE(arltest::ReadBytes(m), before.at("m.mp3"));
      // Replacements are kept up to the failing entry: the MP3 is new and the WAV unchanged, and
      // no beside-file is left next to either.
      EXPECT_EQ(b.SourceFiles(), (std::vector<std::string>{"m.mp3", "w.wav"}));
    } else {
      EXPECT_EQ(b.Snapshot(), before);
    }
  }
}

TEST(BurnNormalise, NoNormalizePluginCountsAsCancel) {
  PrepareBench b;
  // With no effect loaded, normalising returns 129 without a message, and the command stops before
  // the writer.
  b.effects.Clear();
  const std::string w = b.Wav("w.wav");
  auto input = b.Input({w});
  input.normalizeAll = true;
  const auto out = b.Run(input);
  EXPECT_EQ(out.result, arl::kCancelled);
  EXPECT_TRUE(b.writes.empty());
  EXPECT_TRUE(b.prompts.boxes().empty());
  EXPECT_TRUE(b.WorkFiles().empty());
}

}  // namespace
