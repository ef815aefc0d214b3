// The plug-in effect flow as the editor runs it: checks, the effect's dialog, the run behind the
// progress dialog, the messages shown and what the window is asked to do afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "EffectFlow.h"
#include "EffectTestSupport.h"
#include "Prompt.h"

using namespace effecttest;

namespace {

// Stands in for the editor window: it reports fixed file details, records progress captions and
// the calls made on it in log, and commits through the real CommitEffectResult.
class FakeWindow : public arl::EffectFlowHost {
 public:
  std::string workspace, undo, temp;
  bool ready = true;
  bool maxZoom = true;
  // When set, ShowProgress cancels once the fixture engine has counted at least one ApplyEffect
  // call; params must then point at the fixture's parameter block.
  bool cancelWhenRunning = false;
  FixtureParams* params = nullptr;
  std::vector<std::string> log;
  std::vector<std::string> captions;

  bool ReadyForEffect() override { return ready; }
  void DescribeCurrentFile(arl::EffectTarget& t) override {
    t.workspacePath = workspace;
    t.undoPath = undo;
    t.tempFolder = temp;
    // 8000 Hz, 16-bit stereo gives 4 bytes per frame, so frames 10 to 20 are bytes 40 to 80, the
    // span the tests expect XORed.
    t.format = arl::WaveFormat::Pcm(8000, 16, 2);
    t.selectionStart = 10;
    t.selectionEnd = 20;
    t.caret = 20;
  }
  ArlWindowHandle DialogParent() override { return this; }
  bool AtMaximumZoom() override { return maxZoom; }
  // Polls every 5 ms and returns as soon as the job leaves Running; a cancel is asked for with
  // poll(true), after which it returns without waiting for the job to stop.
  void ShowProgress(const std::string& caption, const arl::EffectJobPollFunction& poll) override {
    captions.push_back(caption);
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (poll(false).state != arl::JobState::Running) return;
      if (cancelWhenRunning && params->applyCalls >= 1) {
        poll(true);
        return;
      }
    }
  }
  // As the window does it: the undo step and the rename, then the redisplay.
  bool CommitResult(const std::string& result, bool wasMaximumZoom) override {
    arl::EffectTarget t;
    DescribeCurrentFile(t);
    // Points the undo file into a folder that does not exist, so the commit fails before anything
    // is moved.
    if (failCommit) t.undoPath = workspace + "-no-such-folder/undo.wav";
    const int code = arl::CommitEffectResult(t, result);
    if (code != 0) {
      // On a refused commit the result file is deleted, which is why the refused-commit test finds
      // only the workspace in the folder.
      std::remove(result.c_str());
      return false;
    }
    // The entry depends only on the zoom flag the flow passes in; maxZoom defaults to true, which
    // gives the whole-new-file entry.
    log.push_back(wasMaximumZoom ? "commit, whole new file" : "commit, zoom kept");
    return true;
  }
  bool failCommit = false;
  void ShowWorkspaceAgain() override { log.push_back("workspace again"); }
  void SetUndoEnabled(bool enabled) override { log.push_back(enabled ? "undo on" : "undo off"); }
};

class EffectFlow : public ::testing::Test {
 protected:
  // Scripted prompts record each message box instead of showing it; TearDown uninstalls them so
  // later tests see no prompt host.
  void SetUp() override {
    ASSERT_NE(fx_.record, nullptr);
    window_.workspace = dir_.file("ws.wav");
    window_.undo = dir_.file("undo.wav");
    window_.temp = dir_.path().string();
    // Gives the fake window the loaded fixture's parameter block so it can read applyCalls while
    // polling.
    window_.params = &Params(*fx_.record);
    original_ = MakeWave(window_.workspace, 20000);
    arl::SetPromptHost(&prompts_);
  }
  void TearDown() override { arl::SetPromptHost(nullptr); }
  // current_ is the flow's slot for the running job; the accepted-dialog test expects it back at
  // nullptr afterwards.
  int Run() { return arl::RunPluginEffectFlow(*fx_.record, window_, current_); }
  std::vector<int> Shown() const {
    std::vector<int> n;
    for (const auto& b : prompts_.boxes()) n.push_back(b.number);
    return n;
  }

  LoadedFixture fx_;
  arltest::TempDir dir_;
  FakeWindow window_;
  arl::ScriptedPrompts prompts_;
  std::atomic<arl::Job*> current_{nullptr};
  std::vector<uint8_t> original_;
};

TEST_F(EffectFlow, AcceptedDialogRunsCommitsAndRedisplays) {
  ASSERT_EQ(Run(), 0);
  FixtureParams& p = Params(*fx_.record);
  EXPECT_EQ(p.dialogCalls, 1u);
  EXPECT_EQ(p.dialogParent, &window_);
  EXPECT_EQ(p.dialogOwner, &window_);
  EXPECT_EQ(std::string(p.dialogEngine), LibraryFile("VTFixEngine"));
  // Fields of the packed block are read by value.
  EXPECT_EQ(static_cast<int>(p.dialogFormat.nChannels), 2);
  EXPECT_EQ(static_cast<uint32_t>(p.dialogFormat.nSamplesPerSec), 8000u);
  EXPECT_EQ(window_.captions, (std::vector<std::string>{"Applying effect..."}));
  EXPECT_EQ(window_.log, (std::vector<std::string>{"commit, whole new file"}));
  // Only bytes 40 to 80 of the data, the selected frames, come back XORed by the fixture engine;
  // the head and tail are copied unchanged.
  EXPECT_EQ(WaveBytes(window_.workspace), Join({Slice(original_, 0, 40), Xor(Slice(original_, 40, 80)),
                                                Slice(original_, 80, original_.size())}));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(WaveBytes(window_.undo), original_);
  EXPECT_EQ(current_.load(), nullptr);
}

TEST_F(EffectFlow, DialogAnswersAndHeaderProblems) {
  const struct {
    int32_t dialogCode;
    int result;
    std::vector<int> shown;
  } cases[] = {{2, 129, {}}, {260, 390, {390}}, {4096, 400, {400}}, {4, 387, {387}}};
  for (const auto& c : cases) {
    Params(*fx_.record).dialogCode = c.dialogCode;
    EXPECT_EQ(Run(), c.result);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_TRUE(window_.captions.empty());
    EXPECT_EQ(WaveBytes(window_.workspace), original_);
    prompts_.Clear();
  }
  Params(*fx_.record).dialogCode = 4;
  Run();
  ASSERT_EQ(prompts_.boxes().size(), 1u);
  EXPECT_EQ(prompts_.boxes()[0].text,
            "Error : Incompatible effect library versions. Please contact Veltrane technical support at "
            "https://www.veltrane.com/support");
  EXPECT_EQ(prompts_.boxes()[0].title, "Veltrane Auralith");
  EXPECT_EQ(prompts_.boxes()[0].icon, arl::PromptIcon::Error);
  prompts_.Clear();

  Params(*fx_.record).dialogCode = 0;
  // A file that is not a RIFF wave fails with 108 before the dialog. That is why dialogCalls stays
  // at 5: four from the cases above plus the single run with code 4.
  std::ofstream(window_.workspace, std::ios::trunc) << "RIFX";
  EXPECT_EQ(Run(), 108);
  EXPECT_EQ(Shown(), (std::vector<int>{108}));
  EXPECT_EQ(Params(*fx_.record).dialogCalls, 5u);  // not shown for the broken file
}

TEST_F(EffectFlow, CommitRefusedLeavesTheWorkspaceAndNoTemporaryFile) {
  window_.failCommit = true;
  // 137 comes back from the failed commit, and the workspace keeps its original bytes.
  EXPECT_EQ(Run(), 137);
  EXPECT_EQ(WaveBytes(window_.workspace), original_);
  EXPECT_EQ(FilesIn(dir_.path().string()).size(), 1u);
  EXPECT_TRUE(window_.log.empty());
}

TEST_F(EffectFlow, NotReadyDoesNothing) {
  window_.ready = false;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Params(*fx_.record).dialogCalls, 0u);
  EXPECT_TRUE(window_.log.empty());
}

TEST_F(EffectFlow, CancelShowsTheWarningAndPointsBackAtTheWorkspace) {
  // A 50 ms delay per ApplyEffect call keeps the run going long enough for the cancel to land
  // mid-run. With maxZoom false, the log shows the workspace redisplayed and undo turned off
  // instead of a commit.
  Params(*fx_.record).delayMs = 50;
  window_.cancelWhenRunning = true;
  window_.maxZoom = false;
  EXPECT_EQ(Run(), 129);
  EXPECT_EQ(Shown(), (std::vector<int>{129}));
  EXPECT_EQ(prompts_.boxes()[0].text, "Warning: User has aborted the process.");
  EXPECT_EQ(window_.log, (std::vector<std::string>{"workspace again", "undo off"}));
  EXPECT_EQ(WaveBytes(window_.workspace), original_);
  EXPECT_EQ(FilesIn(dir_.path().string()).size(), 1u);  // the workspace only
  EXPECT_EQ(Params(*fx_.record).aborted, 1);
}

}  // namespace
