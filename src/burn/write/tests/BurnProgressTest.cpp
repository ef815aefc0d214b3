// The progress dialog: what each engine state shows, Abort and the end messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <deque>

#include "BurnProgressLogic.h"
#include "Prompt.h"
#include "QtTestApp.h"
#include "TBurnProgressDialog.h"

namespace {

// Registers the shared Qt application environment with gtest during static initialization, so each
// test here runs with an application object in place. The pointer is kept only so the call
// happens.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::QtAppEnvironment);

// Builds an engine status with its fields in aggregate order. The trailing fields default to zero,
// so each case spells out only what its state reads.
TBURNSTATUS Status(int32_t state, int32_t track, int32_t count, int32_t done = 0, int32_t total = 0, int32_t result = 0,
                   int32_t preparation = 0, int32_t guard = 0) {
  return TBURNSTATUS{state, track, count, done, total, result, preparation, guard};
}

// One expected view of a status. The sentinels (nullptr, -1) let a case say that a field is left
// as it was rather than set.
struct LabelCase {
  TBURNSTATUS status;
  const char* label;  // nullptr: unchanged
  int bar;            // -1: unchanged
  int abort;          // -1 unchanged, 0 disabled, 1 enabled
  arl::BurnEnd end;
};

// Runs every engine state through ViewOfStatus. For example, state 3 with done 30 of total 120
// gives a bar of 25, and done 130 of 120 is held at 100. State 10 with 1 of 2 gives 50. Tracks are
// counted from zero in the status and from one in the label, so track 1 of 2 reads "Track # 2 of
// 2". State 7 with track 3 of 3 sets nothing, while track 0 of 3 sets its label.
TEST(BurnProgress, EachStateShowsItsLabelBarAndAbort) {
  using arl::BurnEnd;
  const LabelCase cases[] = {
      {Status(1, 0, 2), nullptr, -1, 1, BurnEnd::Closed},
      {Status(2, 0, 2), "Initializing the CD Recorder...", 0, 1, BurnEnd::None},
      {Status(3, 1, 2, 30, 120), "Recording Track # 2 of 2", 25, 1, BurnEnd::None},
      {Status(3, 0, 2, 130, 120), "Recording Track # 1 of 2", 100, 1, BurnEnd::None},
      {Status(4, 0, 2), nullptr, -1, -1, BurnEnd::None},
      {Status(5, 1, 2), nullptr, -1, 1, BurnEnd::Finished},
      {Status(6, 1, 2), nullptr, -1, 1, BurnEnd::Aborted},
      {Status(7, 0, 3, 0, 0, 0, 33), "Preparing Track # 1 of 3 for Burning...", 33, 1, BurnEnd::None},
      {Status(7, 3, 3, 0, 0, 0, 33), nullptr, -1, 1, BurnEnd::None},
      {Status(8, 2, 3), "Setting Information for Track # 3 of 3", 0, 1, BurnEnd::None},
      {Status(9, 2, 3, 1, 4), "Writing Tracks to CD.... Please Wait..", 25, -1, BurnEnd::None},
      {Status(10, 0, 1, 1, 2), "Prepare Image of Track # 1 of 1", 50, 1, BurnEnd::None},
      {Status(11, 0, 2, 42, 100), "Changing Format of Track # 1 of 2", 42, 1, BurnEnd::None},
      {Status(11, 0, 2, 42, 200), "Changing Format of Track # 1 of 2", 42, 1, BurnEnd::None},  // done as it is
      {Status(12, 0, 2), "Initializing the CD Recorder...", 0, -1, BurnEnd::None},
      {Status(13, 1, 2, 0, 0, 0, 0, 80), "Prevent Truncation for Track # 2 of 2", 80, 1, BurnEnd::None},
  };
  for (const LabelCase& c : cases) {
    const arl::BurnView v = arl::ViewOfStatus(c.status);
    // The state number tags every failed expectation, so a failing row can be found within the
    // loop.
    const std::string where = "state " + std::to_string(c.status.state);
    EXPECT_EQ(v.label.has_value(), c.label != nullptr) << where;
    // Text is compared only when both sides have a label. A mismatch in presence is already
    // reported by the has_value check above.
    if (c.label && v.label) {
      EXPECT_EQ(*v.label, c.label) << where;
    }
    EXPECT_EQ(v.bar.value_or(-1), c.bar) << where;
    // Folds the optional bool into the case's -1/0/1 encoding before comparing.
    EXPECT_EQ(v.abortEnabled ? (*v.abortEnabled ? 1 : 0) : -1, c.abort) << where;
    EXPECT_EQ(v.end, c.end) << where;
  }
  // Only state 9 is checked for the writing flag.
  EXPECT_TRUE(arl::ViewOfStatus(Status(9, 0, 1)).setWritingFlag);
}

// A scripted engine: statuses in order (the last one repeats); a stop request switches to the
// `afterStop` status.
struct FakeEngine {
  // The state is static because the dialog takes plain function pointers, which carry no instance.
  // Reset must run at the start of each test so a script never leaks from an earlier test.
  static std::deque<TBURNSTATUS> statuses;
  static std::optional<TBURNSTATUS> afterStop;
  static int stops;
  static bool failStatus;
  static int Status(TBURNSTATUS* s) {
    // A failing call returns nonzero without writing *s, which drives the dialog's error path.
    if (failStatus) return 1;
    *s = statuses.front();
    // The last scripted status is never popped, so every poll past the end of the script sees it
    // again. For example, an end state keeps being reported until the dialog closes.
    if (statuses.size() > 1) statuses.pop_front();
    return 0;
  }
  static int Stop() {
    ++stops;
    // Replacing the whole queue makes the very next poll report the stop status, whatever was
    // still scripted.
    if (afterStop) statuses = {*afterStop};
    return 0;
  }
  static void Reset(std::deque<TBURNSTATUS> s, std::optional<TBURNSTATUS> stop = std::nullopt) {
    statuses = std::move(s);
    afterStop = stop;
    stops = 0;
    failStatus = false;
  }
};
// Out-of-class definitions that the static members need at link time.
std::deque<TBURNSTATUS> FakeEngine::statuses;
std::optional<TBURNSTATUS> FakeEngine::afterStop;
int FakeEngine::stops = 0;
bool FakeEngine::failStatus = false;

int RunDialog(TBurnProgressDialog& dialog) { return dialog.Run(); }

// Prompts are answered in order: 239 is first answered No, then Yes, and 238 is acknowledged. The
// run must return 129 only after the engine reports state 6, not as soon as Yes is given.
TEST(BurnProgress, AbortAsksThenWaitsForTheEngineToReportStateSix) {
  FakeEngine::Reset({Status(2, 0, 2), Status(3, 0, 2, 10, 100)}, Status(6, 0, 2));
  arl::ScriptedPrompts prompts;
  prompts.AnswerBox(arl::PromptAnswer::No);   // the first Abort is taken back
  prompts.AnswerBox(arl::PromptAnswer::Yes);  // the second one goes through
  prompts.AnswerBox(arl::PromptAnswer::Ok);   // 238
  TBurnProgressDialog dialog(nullptr, {FakeEngine::Status, FakeEngine::Stop});
  // Abort starts disabled until a poll enables it.
  EXPECT_FALSE(dialog.CancelBtn->isEnabled());
  int clicks = 0;
  QTimer clicker;
  // The timer plays the user. It clicks only while Abort is enabled and track 1 is being recorded,
  // and at most twice.
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    if (!dialog.CancelBtn->isEnabled() || clicks >= 2) return;
    if (dialog.StatusLabel->text() != QStringLiteral("Recording Track # 1 of 2")) return;
    ++clicks;
    dialog.CancelBtn->click();
    if (clicks == 1) {
      // After the No answer, the engine has not been asked to stop.
      EXPECT_EQ(FakeEngine::stops, 0);
    } else {
      // After the Yes answer, Abort stays disabled while the dialog waits for state 6.
      EXPECT_FALSE(dialog.CancelBtn->isEnabled());
    }
  });
  clicker.start(20);
  EXPECT_EQ(RunDialog(dialog), 129);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{239, 239, 238}));
  EXPECT_EQ(prompts.boxes()[2].text, "Warning: User has aborted CD Recording");
  // At least one stop is expected: the Yes answer asks for it, and closing may ask again.
  EXPECT_GE(FakeEngine::stops, 1);
}

struct EndCase {
  int32_t result;
  int message;
  const char* text;
  int returned;
};

// Each result ends with its own message box and no icon. The dialog returns 0 on success and
// otherwise the message number. The result -14 appears in the text as FFFFFFF2, its 32-bit
// two's-complement form.
TEST(BurnProgress, TheEndShowsTheResultText) {
  const EndCase cases[] = {
      {0, 287, "A CD was recorded successfully.", 0},
      {-2, 284, "Could not write the track to disk. Please try again with a different speed for CD Writing.", 284},
      {-14, 286,
       "Error: An unexpected error occurred during CD Writing. If the problem persists, please contact Veltrane "
       "Support.\\nError code: FFFFFFF2",
       286},
  };
  for (const EndCase& c : cases) {
    // Initializing, then the end state carrying the result, which repeats for every later poll.
    FakeEngine::Reset({Status(2, 0, 1), Status(5, 0, 1, 0, 0, c.result)});
    arl::ScriptedPrompts prompts;
    TBurnProgressDialog dialog(nullptr, {FakeEngine::Status, FakeEngine::Stop});
    EXPECT_EQ(dialog.Run(), c.returned);
    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].number, c.message);
    EXPECT_EQ(prompts.boxes()[0].text, c.text);
    EXPECT_EQ(prompts.boxes()[0].icon, arl::PromptIcon::None);
    EXPECT_EQ(FakeEngine::stops, 1) << "closing asks the engine to stop";
  }
}

// When the status call fails, the run ends with 237, and Abort stays enabled because no status was
// ever applied.
TEST(BurnProgress, AFailingStatusCallShows237) {
  FakeEngine::Reset({Status(2, 0, 1)});
  FakeEngine::failStatus = true;
  arl::ScriptedPrompts prompts;
  TBurnProgressDialog dialog(nullptr, {FakeEngine::Status, FakeEngine::Stop});
  EXPECT_EQ(dialog.Run(), 237);
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{237}));
  EXPECT_TRUE(dialog.CancelBtn->isEnabled());
}

}  // namespace
