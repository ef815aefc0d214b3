// Helpers shared by the test suites: private temporary folders and whole-file byte access.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace arltest {

// A fresh folder under the system temporary folder, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Points the temporary folder (TMPDIR) at a fresh private one for its life, then puts the old
// setting back: for tests that count or inspect what the code leaves in the temporary folder
// while other test programs use the shared one.
class PrivateTempFolder {
 public:
  PrivateTempFolder();
  ~PrivateTempFolder();
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  TempDir folder_;
  std::string saved_;
  bool hadOld_ = false;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Path of a checked-in fixture under tests/data (ARL_TEST_DATA is set by CTest).
std::string DataFile(const std::string& relative);

// Little-endian helpers for building fixtures byte by byte.
void PutU16(std::vector<uint8_t>& out, uint16_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);
void PutTag(std::vector<uint8_t>& out, const char (&fourcc)[5]);
// The canonical 44-byte header of a PCM WAV file whose "data" chunk holds `dataBytes`.
std::vector<uint8_t> PcmWaveHeader(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t dataBytes);
uint16_t GetU16(const std::vector<uint8_t>& in, size_t at);
uint32_t GetU32(const std::vector<uint8_t>& in, size_t at);

// Waits, at most `limit`, until this process runs no thread but the calling one, and returns how
// many others remain. Qt's threads are detached: waiting on a QThread returns before the system
// thread has run its thread-local destructors (Qt's and OpenSSL's per-thread state), so a program
// that ends right after may have such a thread half-way through its exit when the leak check runs.
int WaitForOtherThreadsToEnd(std::chrono::milliseconds limit);

// True when a file whose path contains `part` (a library's name, a folder) is mapped into this
// process: what a test of loading on first use asks before and after.
bool Mapped(const std::string& part);

}  // namespace arltest
