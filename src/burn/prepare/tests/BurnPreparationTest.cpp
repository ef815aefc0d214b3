// The burn command's questions and stops, with the real decoders and a recording writer.
#include <gtest/gtest.h>

#include <filesystem>

#include "PrepareFixture.h"
#include "ResultCodes.h"

namespace {

using arl::PromptAnswer;
using burntest::PrepareBench;

TEST(BurnCommand, EmptyListShows225) {
  PrepareBench b;
  const auto out = b.Run(b.Input({}));
  EXPECT_EQ(out.result, 225);
  // An empty list stops at the first check, so the only message is 225.
  EXPECT_EQ(b.prompts.numbers(), std::vector<int>{225});
  // The busy state is still switched on and back off, because RunBurnCommand wraps every path.
  EXPECT_EQ(b.busy, (std::vector<bool>{true, false}));
}

TEST(BurnCommand, CapacityQuestionFrom75Minutes) {
  struct Case {
    // The command adds two seconds of lead-in to each total, so 74:57 becomes 74:59 and 74:58
    // becomes exactly 75:00.
    uint32_t entryMs;  // one entry; the total adds the two-second lead-in
    bool asks;
  };
  // Whole minutes of the total are compared against 74. For example, 74:59 gives 74 and no
  // question, while 75:00 gives 75 and the question.
  for (const Case c : {Case{74 * 60000 + 57000, false}, Case{74 * 60000 + 58000, true}}) {
    SCOPED_TRACE(c.entryMs);
    PrepareBench b;
    b.prompts.AnswerBox(PromptAnswer::No);
    const auto out = b.Run(b.Input({b.Wav("a.wav")}, c.entryMs));
    if (c.asks) {
      ASSERT_EQ(b.prompts.numbers(), std::vector<int>{223});
      EXPECT_NE(b.prompts.boxes()[0].text.find("01:15:00 minutes"), std::string::npos);
      EXPECT_EQ(b.prompts.boxes()[0].defaultButton, PromptAnswer::No);  // Enter does not burn on
      EXPECT_EQ(out.result, arl::kCancelled);
      // Answering No stops the command before the speed dialog, so nothing is written.
      EXPECT_EQ(b.speedDialogs, 0);
      EXPECT_TRUE(b.writes.empty());
    } else {
      EXPECT_TRUE(b.prompts.numbers().empty());
      EXPECT_EQ(out.result, 0);
      EXPECT_EQ(b.writes.size(), 1u);
    }
  }
}

TEST(BurnCommand, FreeSpaceCountsNormalisedDecodesTwice) {
  PrepareBench b;
  // Two minutes (lead-in included) of MP3 need two minutes of CD audio on the drive; normalised, the
  // decode counts once more (three whole minutes). The drive holds two and a half.
  b.hooks.freeBytes = [](const std::string&) { return std::optional<uint64_t>(150 * 176400); };
  // 118000 ms plus the lead-in makes 120000 ms, which is 2 minutes and 20671 KB needed.
  // Normalised, the MP3 entry's duration adds up to 238000 ms, which is 3 minutes and 31007 KB
  // needed.
  auto input = b.Input({b.Mp3("a.mp3")}, 118000);
  // Refusing speed ends each run after the free-space check, so only that check is being tested.
  b.hooks.chooseSpeed = [](int32_t&, bool&) { return false; };
  b.Run(input);
  // Without normalising, 20671 KB fits in 25839 KB and nothing is asked.
  EXPECT_TRUE(b.prompts.numbers().empty());
  input.normalizeAll = true;
  b.prompts.AnswerBox(PromptAnswer::No);
  b.Run(input);
  ASSERT_EQ(b.prompts.numbers(), std::vector<int>{224});
  EXPECT_EQ(b.prompts.boxes()[0].buttons, arl::PromptButtons::YesNo);
  EXPECT_EQ(b.prompts.boxes()[0].defaultButton, PromptAnswer::No);
}

TEST(BurnCommand, WavEntriesAreHandedOverAsTheyAre) {
  PrepareBench b;
  const std::string a = b.Wav("a.wav"), c = b.Wav("c.wav");
  const auto out = b.Run(b.Input({a, c}));
  ASSERT_EQ(out.result, 0);
  EXPECT_EQ(b.preChecks, 1);
  ASSERT_EQ(b.writes.size(), 1u);
  EXPECT_EQ(b.writes[0].files, (std::vector<std::string>{a, c}));
  EXPECT_EQ(b.writes[0].speedCode, 4);
  // WAV entries are never copied into the work folder, so nothing is left there after the run.
  EXPECT_TRUE(b.WorkFiles().empty());
}

TEST(BurnCommand, Mp3EntriesAreDecodedAndTheDecodesDeleted) {
  PrepareBench b;
  const std::string m = b.Mp3("m.mp3"), w = b.Wav("w.wav");
  const auto out = b.Run(b.Input({m, w}));
  ASSERT_EQ(out.result, 0);
  ASSERT_EQ(b.writes.size(), 1u);
  const auto& files = b.writes[0].files;
  ASSERT_EQ(files.size(), 2u);
  // The MP3 entry reaches the writer as a new WAV decode in the work folder with a RIFF header.
  // The WAV entry keeps its own path.
  EXPECT_EQ(std::filesystem::path(files[0]).parent_path(), b.work.path());
  EXPECT_EQ(std::filesystem::path(files[0]).filename().string().substr(0, 3), "OTI");
  EXPECT_EQ(std::filesystem::path(files[0]).extension(), ".wav");
  EXPECT_EQ(std::string(b.writes[0].contents[0].begin(), b.writes[0].contents[0].begin() + 4), "RIFF");
  EXPECT_EQ(files[1], w);
  // The decode is deleted once the command ends, after the writer has read it.
  EXPECT_TRUE(b.WorkFiles().empty());
}

TEST(BurnCommand, Mp3OnlyListWithoutDecoderStopsAfter226) {
  PrepareBench b;
  b.hooks.mp3DecoderFound = [] { return false; };
  b.prompts.AnswerBox(PromptAnswer::Yes);  // opens the codec page
  bool pageOpened = false;
  b.hooks.openMp3CodecPage = [&] { pageOpened = true; };
  const auto out = b.Run(b.Input({b.Mp3("a.mp3"), b.Mp3("b.mp3")}));
  // With no WAV entry to go on with, the command stops right after 226 and never asks 227.
  EXPECT_EQ(b.prompts.numbers(), std::vector<int>{226});
  EXPECT_TRUE(pageOpened);
  EXPECT_EQ(out.result, arl::kCancelled);
  EXPECT_EQ(b.preChecks, 0);
  EXPECT_TRUE(b.writes.empty());
}

TEST(BurnCommand, MixedListWithoutDecoderMayGoOnWithWaves) {
  PrepareBench b;
  b.hooks.mp3DecoderFound = [] { return false; };
  // The answers are used in order: No to 226, so the page stays shut, Yes to 227 and Yes to 228.
  for (PromptAnswer a : {PromptAnswer::No, PromptAnswer::Yes, PromptAnswer::Yes}) b.prompts.AnswerBox(a);
  const std::string w = b.Wav("w.wav");
  // Leaving out the MP3 makes one prepared file against two entries, which is what asks 228.
  const auto out = b.Run(b.Input({b.Mp3("a.mp3"), w}));
  // 226 (not now), 227 (only waves: yes), 228 (a file is left out: go on).
  EXPECT_EQ(b.prompts.numbers(), (std::vector<int>{226, 227, 228}));
  EXPECT_EQ(out.result, 0);
  ASSERT_EQ(b.writes.size(), 1u);
  EXPECT_EQ(b.writes[0].files, std::vector<std::string>{w});
}

TEST(BurnCommand, MissingFileAsks228) {
  for (PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
    PrepareBench b;
    const std::string a = b.Wav("a.wav"), c = b.Wav("c.wav");
    b.prompts.AnswerBox(answer);
    // The missing middle entry is skipped, and 228 is asked once.
    const auto out = b.Run(b.Input({a, b.source.file("gone.wav"), c}));
    EXPECT_EQ(b.prompts.numbers(), std::vector<int>{228});
    if (answer == PromptAnswer::Yes) {
      ASSERT_EQ(b.writes.size(), 1u);
      EXPECT_EQ(b.writes[0].files, (std::vector<std::string>{a, c}));
      EXPECT_EQ(out.result, 0);
    } else {
      // Answering No clears the prepared list, so the writer is never called.
      EXPECT_TRUE(b.writes.empty());
    }
  }
}

TEST(BurnCommand, ExternalBurnerSkipsTheSpeedDialog) {
  PrepareBench b;
  b.hooks.usesExternalBurner = [] { return true; };
  b.Run(b.Input({b.Wav("a.wav")}));
  // With an external burner the speed dialog is skipped and the writer gets speed code 0.
  EXPECT_EQ(b.speedDialogs, 0);
  EXPECT_EQ(b.writes.size(), 1u);
}

TEST(BurnCommand, PreCheckFailureStopsAtOnce) {
  PrepareBench b;
  b.hooks.preCheck = [](int, const std::vector<std::string>&, int32_t) { return 250; };
  const auto out = b.Run(b.Input({b.Mp3("a.mp3")}));
  EXPECT_EQ(out.result, 250);
  // The pre-check runs before any decoding, so its failure leaves the work folder empty.
  EXPECT_TRUE(b.writes.empty());
  EXPECT_TRUE(b.WorkFiles().empty());
}

TEST(BurnCommand, GuardChosenInTheSpeedDialogReachesTheWriter) {
  PrepareBench b;
  b.hooks.chooseSpeed = [](int32_t& speed, bool& guard) {
    speed = 2;
    guard = true;
    return true;
  };
  const auto out = b.Run(b.Input({b.Wav("a.wav")}));
  // The guard set in the dialog is both returned in the outcome and passed to the writer.
  EXPECT_TRUE(out.truncationGuard);
  ASSERT_EQ(b.writes.size(), 1u);
  EXPECT_TRUE(b.writes[0].guard);
  EXPECT_EQ(b.writes[0].speedCode, 2);
}

TEST(BurnCommand, DeleteRippedFilesAfterTheBurn) {
  PrepareBench b;
  int deletions = 0;
  b.hooks.deleteRippedFiles = [&] { ++deletions; };
  b.hooks.deleteRippedFilesSetting = [] { return true; };
  const auto out = b.Run(b.Input({b.Wav("a.wav")}));
  // The setting is read after the burn, and the hook that deletes ripped files runs once.
  EXPECT_TRUE(out.deleteRipped);
  EXPECT_EQ(deletions, 1);
}

}  // namespace
