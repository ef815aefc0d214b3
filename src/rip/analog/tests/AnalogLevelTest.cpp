// The slider/mixer mapping both ways, the tick arithmetic, the start-error messages and the
// per-disc calibration store.
#include <gtest/gtest.h>

#include "AnalogLevel.h"
#include "AnalogTexts.h"
#include "CalibrationStore.h"
#include "SettingsStore.h"
#include "TestSupport.h"

using namespace arl::analog;

// Every case fits mixer = level × 257, so 0 maps to 0 and 255 to full scale 65535.
TEST(AnalogLevel, SliderAndMixerMapBothWays) {
  struct Case {
    int level;
    uint32_t mixer;
  } cases[] = {{0, 0}, {1, 257}, {128, 32896}, {254, 65278}, {255, 65535}};
  for (const Case& c : cases) {
    EXPECT_EQ(MixerValueFromLevel(c.level), c.mixer) << c.level;
    EXPECT_EQ(LevelFromMixerValue(c.mixer), c.level) << c.level;
  }
  for (int level = 0; level <= 255; ++level) EXPECT_EQ(LevelFromMixerValue(MixerValueFromLevel(level)), level);
  // 64880 lies between 252×257 = 64764 and 253×257 = 65021 and reads back as 252.
  EXPECT_EQ(LevelFromMixerValue(64880), 252);  // 99 percent
  EXPECT_EQ(PositionFromLevel(255), 0);
  EXPECT_EQ(LevelFromPosition(PositionFromLevel(17)), 17);
  // Levels above 255 are held at full scale.
  EXPECT_EQ(MixerValueFromLevel(300), 65535u);
}

TEST(AnalogLevel, TickArithmetic) {
  // 5 percent of 252 is 12.6, so 12 comes off and 240 is left.
  EXPECT_EQ(LoweredLevel(252), 240);
  EXPECT_EQ(LoweredLevel(19), 19);  // 5 percent of 19 rounds down to nothing
  // A meter counts as clipping only above 95, on either channel.
  EXPECT_FALSE(Clipping(95, 95));
  EXPECT_TRUE(Clipping(96, 0));
  EXPECT_TRUE(Clipping(0, 100));
  // With the left meter over 100, both meters come out at 100.
  int l = 120, r = 40;
  LimitMeters(l, r);
  EXPECT_EQ(l, 100);
  EXPECT_EQ(r, 100);
  // A 10 s track started at second 100, with 3 s paused.
  EXPECT_FALSE(TrackEnded(113, 3, 100, 10));
  EXPECT_TRUE(TrackEnded(114, 3, 100, 10));
  // The cases fit one second and the paused time being taken off: 106 gives 5 of 10 s, so 50; 109
  // with 3 paused gives the same; 140 is capped at 100.
  EXPECT_EQ(ProgressPercent(101, 0, 100, 10), 0);
  EXPECT_EQ(ProgressPercent(106, 0, 100, 10), 50);
  EXPECT_EQ(ProgressPercent(109, 3, 100, 10), 50);
  EXPECT_EQ(ProgressPercent(140, 0, 100, 10), 100);
}

TEST(AnalogLevel, RecordStartErrorsMapToMessages) {
  // Each pair is a start-error code and the message number it shows; code 1 lies outside 201 to
  // 207 and gets 319.
  const int codes[][2] = {{201, 115}, {202, 104}, {203, 116}, {204, 117}, {205, 118}, {206, 119}, {207, 120}, {1, 319}};
  for (const auto& c : codes) EXPECT_EQ(RecordStartMessage(c[0]), c[1]) << c[0];
}

TEST(AnalogTexts, HelpHasFiveSectionsAndClippingTwoParagraphs) {
  const auto sections = HelpSections();
  ASSERT_EQ(sections.size(), 5u);
  EXPECT_EQ(sections[0].first, "I. Introduction");
  EXPECT_EQ(sections[4].first, "V. The Rip");
  EXPECT_EQ(ClippingExplanation().size(), 2u);
  EXPECT_NE(std::string(kNeedToCalibrateText).find("loudest track of each CD."), std::string::npos);
}

// Each disc's TOC sits under "CD IDn" in the CD-info group, and its number sits under the same key
// in the calibration group.
TEST(CalibrationStore, EachDiscGetsItsOwnNumberAndStoresAgainInPlace) {
  arltest::TempDir dir;
  arl::SetSettingsFile(dir.file("settings.ini"));
  EXPECT_FALSE(LoadCalibration("150 2000").has_value());
  EXPECT_EQ(StoreCalibration("150 2000", 30), 0);
  EXPECT_EQ(StoreCalibration("150 9000", 12), 0);
  // Storing a known disc again overwrites its own slot, so no third key appears.
  EXPECT_EQ(StoreCalibration("150 2000", 41), 0);  // the same disc again: its own entry
  EXPECT_EQ(LoadCalibration("150 2000"), 41);
  EXPECT_EQ(LoadCalibration("150 9000"), 12);
  arl::SettingsStore info(arl::kGroupCdInfo);
  EXPECT_EQ(info.ReadString("CD ID1", ""), "150 2000");
  EXPECT_EQ(info.ReadString("CD ID2", ""), "150 9000");
  EXPECT_FALSE(info.Contains("CD ID3"));
  EXPECT_EQ(arl::SettingsStore(arl::kGroupCalibration).ReadInt("CD ID2", -1), 12);
  // An empty entry ends the walk: a disc behind it is not found and a new one takes its place.
  info.WriteString("CD ID2", "");
  EXPECT_FALSE(LoadCalibration("150 9000").has_value());
  EXPECT_EQ(StoreCalibration("150 7000", 5), 0);
  EXPECT_EQ(info.ReadString("CD ID2", ""), "150 7000");
  // Clearing the settings file keeps later tests off this temporary directory.
  arl::SetSettingsFile("");
}
