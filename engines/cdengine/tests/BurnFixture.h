// A private settings file with a disc-image folder, WAV files made from tones (any format, with
// an optional tag), and helpers that run a burn to its end as the progress dialog polls it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CdEngine.h"
#include "TestSupport.h"

namespace burntest {

struct ToneFile {
  uint32_t rate = 44100;
  uint16_t channels = 2;
  uint32_t frames = 44100;
  std::string title, artist, album;
};

// Writes a 16-bit WAV of a tone with a little noise; the tag goes into its "id3 " chunk.
void WriteToneFile(const std::string& path, const ToneFile& tone, int seed);

// The files of a folder, by name.
std::vector<std::string> FolderNames(const std::string& folder);

class BurnTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string images() const { return dir_.file("images"); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  void UseWriter(const std::string& writer);
  void SetImageFolder(const std::string& folder);

  // Starts a burn of `files`; returns the start code.
  static int Start(const std::vector<std::string>& files, bool guard);
  // Polls the status every few milliseconds until the burn ends; the last status.
  static TBURNSTATUS WaitForEnd();

  arltest::TempDir dir_;
};

}  // namespace burntest
