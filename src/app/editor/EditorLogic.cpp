/*
 * Rules of the editor's open files and view that use no widgets: paths are compared after being
 * made canonical, identifiers and the recent list are built from plain vectors, and MP3 size,
 * read-out text, zoom and scroll are pure arithmetic. The only shared state is the WAV size limit,
 * held in an atomic. WaveGrowthFits reads that limit through WaveFileLimit, so a limit set with
 * SetWaveFileLimit applies to every later check.
 */
#include "EditorLogic.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "TimeText.h"

namespace arl::editor {

namespace {

std::filesystem::path Canonical(const std::string& text) {
  std::error_code ec;
  const std::filesystem::path p(text);
  // weakly_canonical resolves the part that exists. If it fails, the absolute form is used, or
  // else the text as given, and either is then normalised lexically.
  std::filesystem::path c = std::filesystem::weakly_canonical(p, ec);
  if (ec) {
    c = std::filesystem::absolute(p, ec);
    if (ec) c = p;
    c = c.lexically_normal();
  }
  return c;
}

}  // namespace

bool SamePath(const std::string& a, const std::string& b) {
  // An empty path matches only another empty one, and the file system is not consulted for it.
  if (a.empty() || b.empty()) return a == b;
  return Canonical(a) == Canonical(b);
}

uint32_t SmallestFreeId(const std::vector<uint32_t>& used, std::size_t count) {
  // The search starts at `count` and counts upwards past each taken value. With count 3 and used
  // {3, 4, 7} the result is 5.
  uint32_t id = static_cast<uint32_t>(count);
  while (std::find(used.begin(), used.end(), id) != used.end()) ++id;
  return id;
}

std::vector<std::string> AddRecentFile(const std::vector<std::string>& stored, const std::string& path) {
  std::vector<std::string> out;
  out.push_back(path);
  for (const std::string& entry : stored) {
    // The new path is already in `out`, so at most nine stored entries follow it. Duplicates among
    // the stored entries themselves are kept.
    if (out.size() >= kRecentFileCount) break;
    if (entry.empty() || entry == path) continue;
    out.push_back(entry);
  }
  return out;
}

uint64_t Mp3DecodedSizeEstimate(uint64_t fileSize, uint32_t kbps) {
  const uint64_t rate = kbps == 0 ? 8 : kbps;
  // size × 44100 × 16 × 2 / (kbps × 1000) = size × 1411.2 / kbps, kept in integers.
  const long double bytes = static_cast<long double>(fileSize) * 44100.0L * 16.0L * 2.0L / (static_cast<long double>(rate) * 1000.0L);
  // The value is checked against 1.8e19, just under UINT64_MAX, before the cast. Example:
  // 1,000,000 bytes at 128 kbps gives 1,000,000 × 1411.2 / 128 = 11,025,000 bytes.
  if (bytes >= 1.8e19L) return UINT64_MAX;
  return static_cast<uint64_t>(bytes);
}

uint32_t NearestMp3BitRate(uint32_t kbps) {
  if (kbps == 0) return 0;
  static constexpr uint32_t kRates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  uint32_t best = kRates[0];
  for (uint32_t r : kRates) {
    const uint32_t d = r > kbps ? r - kbps : kbps - r;
    const uint32_t bestD = best > kbps ? best - kbps : kbps - best;
    // The comparison is strict, so a tie keeps the lower rate: 36 lies 4 from both 32 and 40 and
    // gives 32.
    if (d < bestD) best = r;
  }
  return best;
}

std::string UntitledName(int number) { return "Untitled" + std::to_string(number) + ".wav"; }

uint64_t ConvertUnits(uint64_t value, int fromUnit, int toUnit, const Rate& f) {
  if (fromUnit == toUnit) return value;
  // A format with any zero field converts every value to 0.
  if (f.rate == 0 || f.bits == 0 || f.channels == 0) return 0;
  return fromUnit == 0 ? MsToSamples(value, f.rate, f.bits, f.channels) : SamplesToMs(value, f.rate, f.bits, f.channels);
}

std::string ReadOutText(uint64_t value, int unit, int mode, const Rate& format) {
  const uint64_t shown = ConvertUnits(value, unit, mode == 0 ? 0 : 1, format);
  return mode == 0 ? FormatMinSecMs(shown) : FormatSampleNumber(shown);
}

uint64_t ParseReadOut(const std::string& text, int mode, int unit, const Rate& format) {
  uint64_t value = 0;
  if (mode == 0) {
    value = ParseMinSecMs(text).value_or(0);
  } else {
    std::string digits;
    for (char c : text)
      if (c >= '0' && c <= '9') digits += c;
    // Only the digits are kept, so separators are ignored and "00,012,345" reads as 12345.
    value = digits.empty() ? 0 : std::strtoull(digits.c_str(), nullptr, 10);
  }
  return ConvertUnits(value, mode == 0 ? 0 : 1, unit, format);
}

// Zoom halves down to 2. At 3 or below the result is 1 (3 → 1, 4 → 2).
uint32_t ZoomInLevel(uint32_t zoom) { return zoom > 3 ? zoom / 2 : 1; }

uint32_t ZoomOutLevel(uint32_t zoom, uint32_t maxZoom) {
  // The doubling is done in 64 bits, so a zoom above 2^31 cannot wrap before it is capped at
  // maxZoom.
  const uint64_t doubled = static_cast<uint64_t>(zoom) * 2;
  return doubled < maxZoom ? static_cast<uint32_t>(doubled) : maxZoom;
}

uint32_t ScrollLeftPos(uint32_t left, uint32_t zoom, int displayWidth) {
  // One step is half the display width in samples. At zoom 4 and width 800 it is 1600, so a left
  // edge of 1000 goes to 0.
  const uint64_t step = static_cast<uint64_t>(zoom) * static_cast<uint64_t>(std::max(displayWidth, 0)) / 2;
  return step > left ? 0 : static_cast<uint32_t>(left - step);
}

std::optional<uint32_t> ScrollRightPos(uint32_t left, uint32_t zoom, int displayWidth, uint32_t maxPosition) {
  const uint64_t step = static_cast<uint64_t>(zoom) * static_cast<uint64_t>(std::max(displayWidth, 0)) / 2;
  const uint64_t next = std::min<uint64_t>(static_cast<uint64_t>(left) + step, maxPosition);
  // The result is 0 only when left is 0 and the step is 0, or when maxPosition is 0.
  if (next == 0) return std::nullopt;
  return static_cast<uint32_t>(next);
}

namespace {
std::atomic<uint64_t> g_waveFileLimit{kWaveFileLimit};
}  // namespace

uint64_t WaveFileLimit() { return g_waveFileLimit.load(); }

// 0 and any value above the format limit both restore kWaveFileLimit.
void SetWaveFileLimit(uint64_t bytes) { g_waveFileLimit = bytes == 0 || bytes > kWaveFileLimit ? kWaveFileLimit : bytes; }

bool WaveGrowthFits(uint64_t fileBytes, uint64_t addedBytes) {
  const uint64_t limit = WaveFileLimit();
  // fileBytes is checked against the limit first, so `limit - fileBytes` cannot underflow.
  return fileBytes <= limit && addedBytes <= limit - fileBytes;
}

}  // namespace arl::editor
