/*
 * Helpers for the effect tests: they copy prebuilt plug-in fixture libraries into a test's
 * temporary folder, write and read back WAV files with known sample bytes, and cut, join and
 * transform byte vectors so that expected outputs can be built from those bytes. LoadedFixture
 * puts these together by copying two fixture libraries into its own folder and loading that folder
 * as a plug-in list.
 */
#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

#include "SharedLibrary.h"
#include "WaveFile.h"

namespace fs = std::filesystem;

namespace effecttest {

std::string FixtureFolder() { return ARL_EFFECT_FIXTURE_DIR; }

std::string LibraryFile(const std::string& base) { return base + arl::SharedLibrarySuffix(); }

void CopyFixture(const std::string& folder, const std::string& base, const std::string& as) {
  const fs::path from = fs::path(FixtureFolder()) / LibraryFile(base);
  // An empty `as` keeps the fixture's own library file name. overwrite_existing lets a test copy
  // the same fixture again.
  const fs::path to = fs::path(folder) / (as.empty() ? LibraryFile(base) : as);
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

std::vector<uint8_t> MakeWave(const std::string& path, uint32_t frames) {
  // Four bytes per frame for 16-bit stereo, so 100 frames give 400 bytes.
  std::vector<uint8_t> bytes(std::size_t{frames} * 4);
  // The i / 251 term shifts the repeating i * 7 pattern every 251 bytes, so bytes 256 apart never
  // match.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  arl::WaveWriteHandle w = arl::CreateWaveFile(path, 8000, 16, 2);
  // EXPECT rather than ASSERT, so a failure is recorded and the bytes are still returned.
  EXPECT_NE(w, nullptr);
  EXPECT_TRUE(arl::WriteWaveData(w, bytes.data(), static_cast<uint32_t>(bytes.size())));
  EXPECT_TRUE(arl::FinishWaveFile(w));
  return bytes;
}

std::vector<uint8_t> WaveBytes(const std::string& path) {
  arl::WaveReader r;
  if (arl::OpenWaveForReading(path, r) != arl::kWaveOk) return {};
  std::vector<uint8_t> bytes(r.dataSize);
  uint32_t got = 0;
  if (!bytes.empty()) arl::ReadWaveData(r, 0, r.dataSize, got, bytes.data());
  arl::CloseWaveReader(r);
  // Trimming to `got` makes a short read show up as fewer bytes rather than as trailing zeros.
  bytes.resize(got);
  return bytes;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

std::vector<uint8_t> Xor(std::vector<uint8_t> v) {
  for (auto& b : v) b ^= 0x5A;
  return v;
}
std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, std::size_t from, std::size_t to) {
  // Half-open range [from, to); callers must keep from <= to <= v.size().
  return {v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to)};
}
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

LoadedFixture::LoadedFixture() {
  CopyFixture(folder.path().string(), "VTFixEchoUI");
  CopyFixture(folder.path().string(), "VTFixEngine");
  // Exactly one record is expected from the two copied libraries; record stays null when the count
  // differs.
  EXPECT_EQ(arl::LoadEffectLibraries(folder.path().string(), list), 1);
  if (list.Count() == 1) record = list.At(0);
}

}  // namespace effecttest
