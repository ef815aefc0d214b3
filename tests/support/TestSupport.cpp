/*
 * Implements the shared test helpers: self-removing temporary folders, a TMPDIR redirect that is
 * undone on destruction, whole-file byte reading and writing, little-endian fixture building, and
 * Linux /proc queries for the thread count and mapped files. PrivateTempFolder owns a TempDir
 * member, so the folder exists before TMPDIR points at it and is removed only after the destructor
 * body has restored TMPDIR.
 */
#include "TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace arltest {

TempDir::TempDir() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // create_directory returns false when the name already exists, so a clash between two random
    // names just tries again, up to 100 times before throwing.
    auto candidate = base / ("arltest-" + std::to_string(rd()) + std::to_string(rd()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary test folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Adding owner permissions first lets remove_all enter folders a test made read-only; the
  // error_code overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

PrivateTempFolder::PrivateTempFolder() {
  // An unset TMPDIR is remembered as unset, so the destructor removes it again rather than leaving
  // it set.
  if (const char* old = std::getenv("TMPDIR")) {
    saved_ = old;
    hadOld_ = true;
  }
  ::setenv("TMPDIR", folder_.path().c_str(), 1);
}

PrivateTempFolder::~PrivateTempFolder() {
  if (hadOld_) ::setenv("TMPDIR", saved_.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string DataFile(const std::string& relative) {
  const char* root = std::getenv("ARL_TEST_DATA");
  return (std::filesystem::path(root ? root : "tests/data") / relative).string();
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<uint8_t>& out, const char (&fourcc)[5]) {
  out.insert(out.end(), fourcc, fourcc + 4);
}

std::vector<uint8_t> PcmWaveHeader(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t dataBytes) {
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  // The RIFF size counts what follows this field: 36 header bytes plus the data, e.g. 40 for 4
  // data bytes.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, channels);
  PutU32(out, rate);
  // Byte rate then block align: 44100 Hz, 2 channels, 16 bits gives 176400 and 4.
  PutU32(out, rate * channels * bits / 8);
  PutU16(out, static_cast<uint16_t>(channels * bits / 8));
  PutU16(out, bits);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  return out;
}

uint16_t GetU16(const std::vector<uint8_t>& in, size_t at) {
  return static_cast<uint16_t>(in.at(at) | (in.at(at + 1) << 8));
}

uint32_t GetU32(const std::vector<uint8_t>& in, size_t at) {
  return static_cast<uint32_t>(in.at(at)) | (static_cast<uint32_t>(in.at(at + 1)) << 8) |
         (static_cast<uint32_t>(in.at(at + 2)) << 16) | (static_cast<uint32_t>(in.at(at + 3)) << 24);
}

namespace {

// Threads of this process as the system lists them; -1 where the system has no such list.
int ThreadCount() {
  std::error_code ec;
  // Each entry of /proc/self/task is one thread of this process; where that folder is missing, ec
  // is set and -1 comes back.
  std::filesystem::directory_iterator it("/proc/self/task", ec);
  if (ec) return -1;
  int count = 0;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return -1;
    ++count;
  }
  return count;
}

}  // namespace

int WaitForOtherThreadsToEnd(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const int count = ThreadCount();
    // The test also catches -1, so where threads cannot be listed this returns 0 at once.
    if (count <= 1) return 0;
    if (std::chrono::steady_clock::now() >= deadline) return count - 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool Mapped(const std::string& part) {
  // If /proc/self/maps cannot be opened, getline fails at once and the result is false.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace arltest
