/*
 * Tests of a settings store that keeps typed values in named groups inside one file. SetUp points
 * every store in a test at a file in this fixture's own temporary folder, and TearDown clears that
 * setting again. Each test writes through one store object and then reads back through a new one,
 * so passing checks show the values came back from the file.
 */
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"

namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Every store built in a test uses the file named here, so tests never share a settings file.
  void SetUp() override { arl::SetSettingsFile(dir.file("auralith.ini")); }
  // An empty path is set again so the setting does not outlive this fixture's folder.
  void TearDown() override { arl::SetSettingsFile(""); }
  arltest::TempDir dir;
};

TEST_F(SettingsStoreTest, TypedValuesRoundTripPerGroupAndSurviveANewStore) {
  {
    arl::SettingsStore s(arl::kGroupSettings);
    ASSERT_EQ(s.openResult(), 0);
    EXPECT_EQ(s.WriteString("Temp Path", "/srv/audio/folder with blanks"), 0);
    EXPECT_EQ(s.WriteInt("Last Record Source Selected", -1), 0);
    EXPECT_EQ(s.WriteBool("Always Test Levels", true), 0);
    EXPECT_EQ(s.WriteDouble("Silence Threshold", 0.125), 0);
    arl::SettingsStore c(arl::kGroupColorScheme);
    EXPECT_EQ(c.WriteString("Background", "clBlack"), 0);
  }
  // This store is built after the writers above went out of scope, so it can only get the values
  // back from the file.
  arl::SettingsStore s(arl::kGroupSettings);
  EXPECT_EQ(s.ReadString("Temp Path", ""), "/srv/audio/folder with blanks");
  // The fallback 5 differs from the stored -1, so a pass proves the value was really read.
  EXPECT_EQ(s.ReadInt("Last Record Source Selected", 5), -1);
  EXPECT_TRUE(s.ReadBool("Always Test Levels", false));
  EXPECT_DOUBLE_EQ(s.ReadDouble("Silence Threshold", 0), 0.125);
  // Groups are separate sub-keys.
  EXPECT_FALSE(s.Contains("Background"));
  EXPECT_EQ(arl::SettingsStore(arl::kGroupColorScheme).ReadString("Background", ""), "clBlack");
}

TEST_F(SettingsStoreTest, MissingAndUnreadableValuesGiveTheFallback) {
  arl::SettingsStore s(arl::kGroupConfiguration);
  // With a fallback ReadInt gives a plain value; without one it gives an optional that is empty
  // for a missing key.
  EXPECT_EQ(s.ReadInt("Nope", 42), 42);
  EXPECT_FALSE(s.ReadInt("Nope").has_value());
  ASSERT_EQ(s.WriteString("Ripping Method", "digital"), 0);
  // A stored text that is not a number reads as missing, not as zero.
  EXPECT_FALSE(s.ReadInt("Ripping Method").has_value());
  EXPECT_EQ(s.ReadInt("Ripping Method", 1), 1);
  EXPECT_FALSE(s.ReadBool("Ripping Method").has_value());
  EXPECT_EQ(s.Remove("Ripping Method"), 0);
  EXPECT_FALSE(s.Contains("Ripping Method"));
}

TEST_F(SettingsStoreTest, AWriteThatCannotReachTheDiskGives187) {
  // A regular file where the folder should be: no user, root included, can create the store.
  const std::string blocker = dir.file("not-a-folder");
  arltest::WriteBytes(blocker, {1, 2, 3});
  arl::SetSettingsFile(blocker + "/auralith.ini");
  arl::SettingsStore s(arl::kGroupSettings);
  // Single writes and grouped writes report the same code when the file cannot be created.
  EXPECT_EQ(s.WriteInt("x", 1), arl::kMsgRegistryWriteFailed);
  EXPECT_EQ(s.WriteStrings({{"MRU 0", "a.wav"}}), arl::kMsgRegistryWriteFailed);
}

TEST_F(SettingsStoreTest, SeveralStringsWrittenTogetherAreAllOnDisk) {
  {
    arl::SettingsStore s(arl::kGroupSettings);
    // The empty value is still stored as a key, as the Contains check at the end shows.
    ASSERT_EQ(s.WriteStrings({{"MRU 0", "/music/b.wav"}, {"MRU 1", "/music/a b.mp3"}, {"MRU 2", ""}}), 0);
  }
  // On disk, not only in this process's cache.
  const std::vector<uint8_t> bytes = arltest::ReadBytes(dir.file("auralith.ini"));
  // The raw text is searched rather than parsed, so the check does not depend on the file's
  // layout; the text is printed on failure.
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("/music/b.wav"), std::string::npos) << text;
  EXPECT_NE(text.find("/music/a b.mp3"), std::string::npos) << text;
  arl::SettingsStore s(arl::kGroupSettings);
  EXPECT_EQ(s.ReadString("MRU 1", "?"), "/music/a b.mp3");
  EXPECT_TRUE(s.Contains("MRU 2"));
}

}  // namespace
