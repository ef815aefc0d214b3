// The writing calls refuse what they cannot write, with the codes the Burn window shows.
#include <gtest/gtest.h>

#include <cstring>

#include "BurnFixture.h"
#include "CodeTables.h"

namespace burntest {
namespace {

struct Refusal {
  const char* what;
  const char* writer;     // the "Writer" setting
  bool imageFolder;       // a disc-image folder is set
  int count;              // tracks handed over
  const char* fileKind;   // "wav", "text" or "" (no files: the pre-check of the preparation)
  // The code expected from both the check and the start, and the message number the code table
  // gives for it.
  int code;
  int message;
};

class BurnRefusals : public BurnTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(BurnRefusals, CheckAndStartGiveTheCode) {
  const Refusal& r = GetParam();
  // The placeholder is replaced by a path in the test folder that names no drive.
  if (std::strcmp(r.writer, "<not a drive>") == 0) UseWriter(file("no-such-writer"));
  else UseWriter(r.writer);
  if (r.imageFolder) SetImageFolder(images());
  std::vector<std::string> paths;
  // With an empty kind no file is made and a null list is passed, so only the pre-check runs.
  for (int i = 0; i < r.count && *r.fileKind; ++i) {
    paths.push_back(file("t" + std::to_string(i) + ".wav"));
    if (std::strcmp(r.fileKind, "wav") == 0) WriteToneFile(paths.back(), ToneFile{44100, 2, 4410, "", "", ""}, i);
    else arltest::WriteBytes(paths.back(), {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
  }
  std::vector<const char*> list;
  for (const std::string& p : paths) list.push_back(p.c_str());
  const char* const* files = list.empty() ? nullptr : list.data();
  EXPECT_EQ(ISCDBurningPossible(r.count, files, 0, 1), r.code) << r.what;
  EXPECT_EQ(arl::CdEngineBurnCodeToMessage(r.code), r.message) << r.what;
  if (files) {
    EXPECT_EQ(StartCDBurning(r.count, files, 0, 0, 0), r.code) << r.what;
    TBURNSTATUS s{};
    ASSERT_EQ(GetCDBurningStatus(&s), 0);
    // The burn never reached the checking state (2).
    EXPECT_NE(s.state, 2) << "nothing started";
  }
  char text[256];
  // Prefilled so the test depends on GetExceptionString writing a terminated string.
  std::memset(text, 'x', sizeof text);
  ASSERT_EQ(GetExceptionString(text), 0);
  EXPECT_GT(std::strlen(text), 0u) << r.what;
  // A refused burn writes nothing to the image folder.
  EXPECT_EQ(FolderNames(images()).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Writing, BurnRefusals,
    ::testing::Values(
        Refusal{"a writer address that is no drive", "<not a drive>", true, 2, "", -3, 245},
        Refusal{"the same at the start", "<not a drive>", true, 2, "wav", -3, 245},
        Refusal{"the image target without an image folder", "Disc Image", false, 1, "wav", -3, 245},
        Refusal{"no tracks", "Disc Image", true, 0, "", -12, 254},
        Refusal{"more than 99 tracks", "Disc Image", true, 100, "", -12, 254},
        Refusal{"a file that is not a WAV file", "Disc Image", true, 2, "text", -14, 256}));

TEST_F(BurnTest, WithoutAnyWriterOrImageFolderNothingCanBeWritten) {
  // A real writer would be counted too, so the test runs only on machines without one.
  if (GetNumCDWriters() != 0) GTEST_SKIP() << "this machine has a CD writer";
  EXPECT_EQ(ISCDBurningPossible(3, nullptr, 0, 1), -3);
  SetImageFolder(images());
  // A set image folder counts as one writer.
  EXPECT_EQ(GetNumCDWriters(), 1);
  EXPECT_EQ(ISCDBurningPossible(3, nullptr, 0, 1), 0);
}

TEST_F(BurnTest, StatusWithoutABurnIsIdle) {
  TBURNSTATUS s{};
  // Callers of the engine rely on this 32-byte layout.
  static_assert(sizeof(TBURNSTATUS) == 32);
  EXPECT_EQ(GetCDBurningStatus(nullptr), 1);
  ASSERT_EQ(GetCDBurningStatus(&s), 0);
  // Idle is state 1, or the end state of a burn run earlier in the same process.
  EXPECT_TRUE(s.state == 1 || s.state == 5 || s.state == 6);
  EXPECT_EQ(StopCDBurning(), 0);
}

}  // namespace
}  // namespace burntest
