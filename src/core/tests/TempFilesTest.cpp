/*
 * Tests of the temporary-file helpers and of free-space reporting. CreateTempFile must give
 * unique, empty, owner-only files whose names hold the prefix, the process id in hex and the .tmp
 * extension. RemoveStaleTempFiles must delete only regular files whose name carries the prefix and
 * the id of an ended process. SwapExtension replaces or adds an extension, and FreeDiskSpace is
 * compared with std::filesystem::space.
 */
#include "TempFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "DiskSpace.h"
#include "TestSupport.h"

namespace {

TEST(TempFiles, CreatesDistinctEmptyPrivateFilesWithThePrefix) {
  arltest::TempDir dir;
  std::set<std::string> names;
  // Three prefixes times fifty files give 150 paths, and the set must keep all of them, so no name
  // repeats within a prefix or across prefixes.
  for (const char* prefix : {"ARL32", "OTI", "cool"}) {
    for (int i = 0; i < 50; ++i) {
      const std::string path = arl::CreateTempFile(dir.path().string(), prefix);
      ASSERT_FALSE(path.empty());
      const std::filesystem::path p(path);
      EXPECT_EQ(p.parent_path(), dir.path());
      // rfind starting at position 0 only matches at the start, so this checks that the name
      // begins with the prefix.
      EXPECT_EQ(p.filename().string().rfind(prefix, 0), 0u);
      EXPECT_EQ(p.extension(), ".tmp");
      EXPECT_EQ(std::filesystem::file_size(p), 0u);
      struct stat st {};
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      // Only the permission bits are compared: read and write for the owner, nothing for the group
      // or others.
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      names.insert(path);
    }
  }
  EXPECT_EQ(names.size(), 150u);
}

// A file's name tells the process that made it; at start the program removes those of ended
// processes and nothing else.
TEST(TempFiles, StaleFilesOfEndedProcessesAreRemovedAndNothingElse) {
  arltest::TempDir dir;
  const std::string folder = dir.path().string();
  const std::string mine = arl::CreateTempFile(folder, "ARL32");
  char expected[16];
  // The name begins with the prefix and the process id as eight upper-case hex digits; for pid
  // 4660 that is ARL3200001234.
  std::snprintf(expected, sizeof expected, "ARL32%08X", static_cast<unsigned>(::getpid()));
  EXPECT_EQ(std::filesystem::path(mine).filename().string().rfind(expected, 0), 0u);

  // A process that has ended: a child made and reaped here.
  const pid_t child = ::fork();
  // The child exits at once, and reaping it with waitpid leaves its pid as that of an ended
  // process.
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  char dead[32];
  // This has the shape of a real file of the ended child: the prefix, eight hex digits of its pid,
  // more hex digits, then .tmp.
  std::snprintf(dead, sizeof dead, "ARL32%08X0000ABCD.tmp", static_cast<unsigned>(child));
  char live[32];  // the parent of this test runs as long as it does
  std::snprintf(live, sizeof live, "ARL32%08X0000ABCD.tmp", static_cast<unsigned>(::getppid()));
  char deadBurn[32];
  std::snprintf(deadBurn, sizeof deadBurn, "OTI%08X0000ABCD.tmp", static_cast<unsigned>(child));
  // Each kept name differs from a stale file in one way: a live process, another prefix, another
  // form of name, or another extension.
  const std::vector<std::string> kept = {live, deadBurn, "ARL3212345678.tmp", "ARL32notanumber.tmp", "other.tmp",
                                         std::string(dead) + ".wav"};
  for (const std::string& name : kept) arltest::WriteBytes(dir.file(name), {1});
  arltest::WriteBytes(dir.file(dead), {1, 2, 3});
  char deadFolder[32];
  std::snprintf(deadFolder, sizeof deadFolder, "ARL32%08X0000ABCE.tmp", static_cast<unsigned>(child));
  // A folder whose name looks stale is left alone, because only regular files are removed.
  std::filesystem::create_directory(dir.file(deadFolder));

  // Only the ended child's .tmp file qualifies, so the count is exactly 1.
  EXPECT_EQ(arl::RemoveStaleTempFiles(folder, "ARL32"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file(dead)));
  EXPECT_TRUE(std::filesystem::exists(mine));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file(deadFolder)));
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
  // A missing folder gives 0 and no failure.
  EXPECT_EQ(arl::RemoveStaleTempFiles(dir.file("missing"), "ARL32"), 0);
}

TEST(TempFiles, FailsForAMissingFolder) {
  arltest::TempDir dir;
  EXPECT_EQ(arl::CreateTempFile(dir.file("missing"), "ARL32"), "");
  EXPECT_EQ(arl::CreateTempFile("", "ARL32"), "");
}

TEST(TempFiles, SwapsTheExtension) {
  EXPECT_EQ(arl::SwapExtension("/w/OTI1A2B.tmp", "wav"), "/w/OTI1A2B.wav");
  EXPECT_EQ(arl::SwapExtension("/w/OTI1A2B.tmp", "asx"), "/w/OTI1A2B.asx");
  // Only a dot in the file name counts, so the dot in the folder name is ignored and the extension
  // is added.
  EXPECT_EQ(arl::SwapExtension("/w.d/name", "wav"), "/w.d/name.wav");
}

TEST(DiskSpace, ReportsTheVolumeOfAFolderAndNothingForAMissingOne) {
  arltest::TempDir dir;
  const auto free = arl::FreeDiskSpace(dir.path().string());
  ASSERT_TRUE(free.has_value());
  // Other processes write while the test runs: the two readings agree within a margin.
  const auto info = std::filesystem::space(dir.path());
  // The margin is 2 percent of capacity but at least 64 MiB; a 1 TB volume allows 20 GB.
  const auto margin = std::max<uint64_t>(info.capacity / 50, 64ull << 20);
  EXPECT_LE(*free, info.capacity);
  // This is the absolute difference, taken in whichever order keeps the unsigned subtraction from
  // wrapping.
  EXPECT_LE(*free > info.available ? *free - info.available : info.available - *free, margin);
  EXPECT_FALSE(arl::FreeDiskSpace(dir.file("missing/deeper")).has_value());
}

}  // namespace
