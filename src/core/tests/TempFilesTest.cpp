#include "TempFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "DiskSpace.h"
#include "TestSupport.h"

namespace {

TEST(TempFiles, CreatesDistinctEmptyPrivateFilesWithThePrefix) {
  arltest::TempDir dir;
  std::set<std::string> names;
  for (const char* prefix : {"ARL32", "OTI", "cool"}) {
    for (int i = 0; i < 50; ++i) {
      const std::string path = arl::CreateTempFile(dir.path().string(), prefix);
      ASSERT_FALSE(path.empty());
      const std::filesystem::path p(path);
      EXPECT_EQ(p.parent_path(), dir.path());
      EXPECT_EQ(p.filename().string().rfind(prefix, 0), 0u);
      EXPECT_EQ(p.extension(), ".tmp");
      EXPECT_EQ(std::filesystem::file_size(p), 0u);
      struct stat st {};
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      names.insert(path);
    }
  }
  EXPECT_EQ(names.size(), 150u);
}

TEST(TempFiles, FailsForAMissingFolder) {
  arltest::TempDir dir;
  EXPECT_EQ(arl::CreateTempFile(dir.file("missing"), "ARL32"), "");
  EXPECT_EQ(arl::CreateTempFile("", "ARL32"), "");
}

TEST(TempFiles, SwapsTheExtension) {
  EXPECT_EQ(arl::SwapExtension("/w/OTI1A2B.tmp", "wav"), "/w/OTI1A2B.wav");
  EXPECT_EQ(arl::SwapExtension("/w/OTI1A2B.tmp", "asx"), "/w/OTI1A2B.asx");
  EXPECT_EQ(arl::SwapExtension("/w.d/name", "wav"), "/w.d/name.wav");
}

TEST(DiskSpace, ReportsTheVolumeOfAFolderAndNothingForAMissingOne) {
  arltest::TempDir dir;
  const auto free = arl::FreeDiskSpace(dir.path().string());
  ASSERT_TRUE(free.has_value());
  // Other processes write while the test runs: the two readings agree within a margin.
  const auto info = std::filesystem::space(dir.path());
  const auto margin = std::max<uint64_t>(info.capacity / 50, 64ull << 20);
  EXPECT_LE(*free, info.capacity);
  EXPECT_LE(*free > info.available ? *free - info.available : info.available - *free, margin);
  EXPECT_FALSE(arl::FreeDiskSpace(dir.file("missing/deeper")).has_value());
}

}  // namespace
