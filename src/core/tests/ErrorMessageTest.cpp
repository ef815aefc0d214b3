/*
 * Tests placeholder filling in FormatMessageText and the prompt functions as seen through
 * ScriptedPrompts. While a ScriptedPrompts object is alive it records each box and answers from
 * its queue instead of showing anything, and destroying it hands prompts back to the host that was
 * active before. Each test therefore creates its ScriptedPrompts before calling ShowErrorMessage
 * or AskMessage and inspects the recorded boxes afterwards.
 */
#include "ErrorMessage.h"

#include <gtest/gtest.h>

#include "MessageFormat.h"
#include "MessageTable.h"

namespace {

using arl::PromptAnswer;
using arl::PromptButtons;
using arl::PromptIcon;

// Placeholders take arguments in order; %% prints one percent sign, while an unknown directive or
// a lone trailing % stays as written.
TEST(MessageFormat, FillsPlaceholdersInOrderAndNeverReinterpretsArguments) {
  struct Case {
    std::string text;
    arl::MessageArgs args;
    std::string expected;
  };
  const Case cases[] = {
      {"Error : File %s does not exists.", {std::string("a.wav")}, "Error : File a.wav does not exists."},
      {"%s is busy. Make sure %s is idle.", {std::string("Auralith"), std::string("Auralith")},
       "Auralith is busy. Make sure Auralith is idle."},
      {"track %d of %s", {int64_t{7}, std::string("x")}, "track 7 of x"},
      {"%s", {std::string("100%s %d odd%")}, "100%s %d odd%"},  // argument text stays literal
      {"missing %s here", {}, "missing  here"},
      {"50%% done %x", {}, "50% done %x"},
      {"trailing %", {}, "trailing %"},
  };
  for (const auto& c : cases) EXPECT_EQ(arl::FormatMessageText(c.text, c.args), c.expected) << c.text;
}

TEST(ShowErrorMessage, ShowsTableTextWithTitleAndErrorIcon) {
  // The object must exist before the call, or the box would go to whatever host is active instead
  // of being recorded.
  arl::ScriptedPrompts prompts;
  ASSERT_TRUE(arl::ShowErrorMessage(129));
  ASSERT_EQ(prompts.boxes().size(), 1u);
  const auto& box = prompts.boxes()[0];
  EXPECT_EQ(box.number, 129);
  EXPECT_EQ(box.text, "Warning: User has aborted the process.");
  EXPECT_EQ(box.title, "Veltrane Auralith");
  EXPECT_EQ(box.icon, PromptIcon::Error);
  EXPECT_EQ(box.buttons, PromptButtons::Ok);
}

TEST(ShowErrorMessage, NumberWithoutTextShowsNothing) {
  arl::ScriptedPrompts prompts;
  // Zero, negative, unknown and text-less numbers all return false and record no box.
  for (int n : {0, 411, 412, 413, 414, 415, 417, 440, 99999, -1}) {
    EXPECT_EQ(arl::MessageText(n), nullptr) << n;
    EXPECT_FALSE(arl::ShowErrorMessage(n)) << n;
  }
  EXPECT_TRUE(prompts.boxes().empty());
}

TEST(AskMessage, ReturnsScriptedAnswersAndRecordsEachBox) {
  arl::ScriptedPrompts prompts;
  prompts.AnswerBox(PromptAnswer::No);
  prompts.AnswerBox(PromptAnswer::Cancel);
  EXPECT_EQ(arl::AskMessage(129, {}, PromptIcon::Warning, PromptButtons::YesNo), PromptAnswer::No);
  EXPECT_EQ(arl::AskMessage(129, {}, PromptIcon::Warning, PromptButtons::YesNoCancel), PromptAnswer::Cancel);
  // Script exhausted: the first button answers.
  EXPECT_EQ(arl::AskMessage(129, {}, PromptIcon::Warning, PromptButtons::YesNo), PromptAnswer::Yes);
  // numbers() lists each box's message number in the order the boxes were asked.
  EXPECT_EQ(prompts.numbers(), (std::vector<int>{129, 129, 129}));
}

TEST(PromptHost, ScriptedHostRestoresThePreviousOneWhenDestroyed) {
  arl::ScriptedPrompts outer;
  {
    arl::ScriptedPrompts inner;
    arl::ShowErrorMessage(129);
    EXPECT_EQ(inner.boxes().size(), 1u);
  }
  // With the inner host destroyed, the box goes to the outer one, which sees only this single box.
  arl::ShowErrorMessage(129);
  EXPECT_EQ(outer.boxes().size(), 1u);
}

}  // namespace
