// The silence dialogs' values without widgets: step limits, accepted ranges, stored doubles.
#include <gtest/gtest.h>

#include "SettingsStore.h"
#include "SilenceSettings.h"
#include "TestSupport.h"

namespace {

using namespace arl::tools;

// Each test gets its own temporary settings file for its whole body, so a value one object stores
// is what the next object in that test loads.
class SilenceSettings : public ::testing::Test {
 protected:
  arltest::TempDir dir;
  void SetUp() override { arl::SetSettingsFile(dir.file("auralith.ini")); }
  void TearDown() override { arl::SetSettingsFile(""); }
};

// Per the cases, a step is taken only while the box is below 99 (up) or above 0 (down), and it may
// then pass that bound: 98.5 goes to 99.5 and 0.5 to -0.5, while 99, 120, 0 and -2 stay; "abc"
// counts as 0 and steps up to "1".
TEST_F(SilenceSettings, TrimStepsStayInsideTheirLimits) {
  struct Case {
    const char* box;
    bool up;
    const char* expected;
  };
  const Case cases[] = {
      {"0.03", true, "1.03"}, {"98.5", true, "99.5"}, {"99", true, "99"},   {"120", true, "120"},
      {"5", false, "4"},      {"0.5", false, "-0.5"}, {"0", false, "0"},    {"-2", false, "-2"},
      {"abc", true, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    TrimSilenceValue v;
    v.SetText(c.box);
    c.up ? v.StepUp() : v.StepDown();
    EXPECT_EQ(v.text(), c.expected);
  }
}

// With nothing stored the value loads as 0.03, and Threshold is the value times 100 (0.03 gives 3,
// 12.25 gives 1225); Cancel puts the box back to the last stored text.
TEST_F(SilenceSettings, TrimOkStoresTheValueAndANonNumberGivesZero) {
  {
    TrimSilenceValue v;
    EXPECT_EQ(v.loadMessage(), 0);
    EXPECT_DOUBLE_EQ(v.value(), 0.03);
    EXPECT_EQ(v.text(), "0.03");
    EXPECT_EQ(v.Threshold(), 3);
    v.SetText("12.25");
    EXPECT_TRUE(v.Ok());
    EXPECT_EQ(v.storeResult(), 0);
    EXPECT_EQ(v.Threshold(), 1225);
    v.SetText("7");
    v.Cancel();
    EXPECT_EQ(v.text(), "12.25");
  }
  {
    TrimSilenceValue v;  // the next use starts from the stored value
    EXPECT_DOUBLE_EQ(v.value(), 12.25);
    // Ok accepts a non-number, stores 0 and shows it as "0.0", and a later object loads that 0.
    v.SetText("twelve");
    EXPECT_TRUE(v.Ok());
    EXPECT_EQ(v.text(), "0.0");
    EXPECT_DOUBLE_EQ(v.value(), 0);
  }
  EXPECT_DOUBLE_EQ(TrimSilenceValue().value(), 0);
}

// Steps keep the value between 0.001 and 4294967294: 1.001 cannot step down, 1.0011 can, and
// 4294967294 cannot step up. Ok accepts 0.001 to 4294967295 after trimming spaces; a rejected box
// shows the stored value again and leaves the store unchanged.
TEST_F(SilenceSettings, InsertStepsAndAcceptedRange) {
  struct Step {
    const char* box;
    bool up;
    const char* expected;
  };
  const Step steps[] = {
      {"2", true, "3"},        {"4294967293", true, "4294967294"}, {"4294967294", true, "4294967294"},
      {"1.5", false, "0.5"},   {"1.001", false, "1.001"},          {"1.0011", false, "0.0011"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.box);
    InsertSilenceValue v;
    v.SetText(s.box);
    s.up ? v.StepUp() : v.StepDown();
    EXPECT_EQ(v.text(), s.expected);
  }
  struct Accept {
    const char* box;
    bool accepted;
  };
  const Accept accepts[] = {{"0", false},         {"abc", false},        {"", false},
                            {"0.0009", false},    {"-1", false},         {"4294967296", false},
                            {"0.001", true},      {"4294967295", true},  {" 2.5 ", true}};
  for (const auto& a : accepts) {
    SCOPED_TRACE(a.box);
    InsertSilenceValue v;
    const double before = v.value();
    v.SetText(a.box);
    EXPECT_EQ(v.Ok(), a.accepted);
    if (!a.accepted) {
      EXPECT_EQ(v.text(), FormatValue(before));  // the box shows the stored value again
      EXPECT_DOUBLE_EQ(InsertSilenceValue().value(), before);
    } else {
      EXPECT_DOUBLE_EQ(InsertSilenceValue().value(), v.value());
    }
  }
}

// DurationMs is seconds times 1000 with the fraction dropped (0.0125 s gives 12), and both
// 4294967.295 and 4294967295 give 4294967295.
TEST_F(SilenceSettings, InsertDurationInMilliseconds) {
  struct Case {
    const char* box;
    uint32_t ms;
  };
  const Case cases[] = {{"2", 2000}, {"0.001", 1}, {"0.0125", 12}, {"4294967.295", 4294967295u},
                        {"4294967295", 4294967295u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    InsertSilenceValue v;
    v.SetText(c.box);
    ASSERT_TRUE(v.Ok());
    EXPECT_EQ(v.DurationMs(), c.ms);
  }
  arl::SetSettingsFile(dir.file("fresh.ini"));
  EXPECT_DOUBLE_EQ(InsertSilenceValue().value(), 2.0);  // the default when nothing is stored
}

// With one channel the channel buttons are off and Check(1) leaves Option at 3; with two, Check(1)
// then Ok gives 1, Cancel undoes an unconfirmed Check(2), and Check(7) is ignored.
TEST_F(SilenceSettings, MuteChoicePerChannelCount) {
  MuteChoice mono(1);
  EXPECT_FALSE(mono.channelButtonsEnabled());
  mono.Check(1);
  mono.Ok();
  EXPECT_EQ(mono.Option(), 3);
  MuteChoice stereo(2);
  EXPECT_TRUE(stereo.channelButtonsEnabled());
  EXPECT_EQ(stereo.Option(), 3);
  stereo.Check(1);
  stereo.Ok();
  EXPECT_EQ(stereo.Option(), 1);
  stereo.Check(2);
  stereo.Cancel();
  EXPECT_EQ(stereo.checked(), 1);
  EXPECT_EQ(stereo.Option(), 1);
  stereo.Check(7);
  EXPECT_EQ(stereo.checked(), 1);
}

}  // namespace
