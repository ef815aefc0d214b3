/*
 * Keeps the entries in a vector whose RowNumber fields are always rewritten to 1-based positions
 * by Renumber after a removal or swap, and whose TimeText is rebuilt from DurationMs wherever that
 * changes. guard_ says whether newly added entries get the extra five seconds; guardAdded_ says
 * whether the stored durations already carry them. This lets SetTruncationGuard add or subtract
 * the time exactly once, whatever order Add and the guard calls come in. Free functions beside the
 * class read a WAV file's playing time from its RIFF chunks and sort files by extension.
 */
#include "BurnList.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Riff.h"
#include "TimeText.h"

namespace arl {

std::string BurnTimeText(uint64_t ms) { return FormatHourMinSec(ms); }

void BurnList::Add(const std::string& path, uint32_t durationMs, bool ripped) {
  TFILEINFOFORBURN entry;
  entry.FilePath = path;
  // The guard time is stored in the duration itself, so 1000 ms added while the guard is on is
  // kept as 6000.
  entry.DurationMs = durationMs + (guard_ ? kTruncationGuardMs : 0);
  // Records that stored durations carry the extra time, so a later SetTruncationGuard(false)
  // subtracts it again.
  if (guard_) guardAdded_ = true;
  entry.TimeText = BurnTimeText(entry.DurationMs);
  entry.Ripped = ripped;
  // Taken before the push, so the first entry gets 1.
  entry.RowNumber = static_cast<int32_t>(entries_.size() + 1);
  entries_.push_back(std::move(entry));
}

bool BurnList::Remove(std::size_t index) {
  if (index >= entries_.size()) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  // Closes the gap, keeping row numbers 1..n without holes.
  Renumber();
  return true;
}

void BurnList::Clear() { entries_.clear(); }

bool BurnList::MoveUp(std::size_t index) {
  // Index 0 has no entry above it, and an index past the end is refused the same way.
  if (index == 0 || index >= entries_.size()) return false;
  std::swap(entries_[index], entries_[index - 1]);
  Renumber();
  return true;
}

bool BurnList::MoveDown(std::size_t index) {
  // Covers both the last entry and any index beyond it: with 3 entries, index 2 gives 3 >= 3 and
  // is refused.
  if (index + 1 >= entries_.size()) return false;
  std::swap(entries_[index], entries_[index + 1]);
  Renumber();
  return true;
}

std::size_t BurnList::RemoveRipped() {
  const std::size_t before = entries_.size();
  // Removes all flagged entries in one pass; the count comes from the size difference.
  std::erase_if(entries_, [](const TFILEINFOFORBURN& e) { return e.Ripped; });
  Renumber();
  return before - entries_.size();
}

void BurnList::SetTruncationGuard(bool on) {
  guard_ = on;
  // guardAdded_ stops a second call with `on` from adding the five seconds again.
  if (on && !guardAdded_) {
    for (TFILEINFOFORBURN& e : entries_) e.DurationMs += kTruncationGuardMs;
    guardAdded_ = true;
  } else if (!on && guardAdded_) {
    // Clamped by min so an entry shorter than the guard time drops to 0 instead of wrapping
    // around.
    for (TFILEINFOFORBURN& e : entries_) e.DurationMs -= std::min(e.DurationMs, kTruncationGuardMs);
    guardAdded_ = false;
  }
  // Every time text is rebuilt, even when the durations did not change.
  for (TFILEINFOFORBURN& e : entries_) e.TimeText = BurnTimeText(e.DurationMs);
}

uint32_t BurnList::TotalMs() const {
  // An empty list shows 0, not the lead-in alone.
  if (entries_.empty()) return 0;
  // Summed in 64 bits and capped at UINT32_MAX, so many long entries cannot wrap; e.g. one 180000
  // ms entry gives 182000, shown as "00:03:02".
  uint64_t total = kBurnLeadInMs;
  for (const TFILEINFOFORBURN& e : entries_) total += e.DurationMs;
  return static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
}

std::string BurnList::TotalText() const { return BurnTimeText(TotalMs()); }

std::vector<std::string> BurnList::Paths() const {
  std::vector<std::string> paths;
  paths.reserve(entries_.size());
  for (const TFILEINFOFORBURN& e : entries_) paths.push_back(e.FilePath);
  return paths;
}

void BurnList::Renumber() {
  for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].RowNumber = static_cast<int32_t>(i + 1);
}

uint32_t WavDurationMs(const std::string& path) {
  std::FILE* file = RiffOpen(path, RiffMode::Read);
  if (file == nullptr) return 0;
  uint32_t result = 0;
  ChunkInfo riff{};
  riff.formType = kFourCCWave;
  ChunkInfo fmt{};
  fmt.id = kFourCCFmt;
  uint8_t header[18] = {};
  // Descends into the RIFF form of type WAVE, then into its "fmt " chunk. Only the first 18 bytes
  // of that chunk are read.
  if (RiffDescend(file, riff, nullptr, kFindRiff) == kRiffOk && RiffDescend(file, fmt, &riff, kFindChunk) == kRiffOk) {
    const std::size_t want = std::min<std::size_t>(fmt.size, sizeof header);
    // At least 16 bytes are needed, because the bit depth sits at offset 14.
    const bool read = want >= 16 && std::fread(header, 1, want, file) == want;
    ChunkInfo data{};
    data.id = kFourCCData;
    // Steps back out of "fmt " before searching the form for the "data" chunk; the header's data
    // size is used, not the bytes actually present.
    if (read && RiffAscend(file, fmt) == kRiffOk && RiffDescend(file, data, &riff, kFindChunk) == kRiffOk) {
      const uint32_t channels = LoadLE16(header + 2);
      const uint32_t rate = LoadLE32(header + 4);
      const uint32_t bits = LoadLE16(header + 14);
      // E.g. 16-bit stereo: 16 / 8 * 2 = 4 bytes per frame.
      const int64_t bytesPerFrame = RoundHalfEven(static_cast<double>(bits) / 8.0 * channels);
      // A zero rate or zero frame size gives 0 instead of dividing by zero.
      if (bytesPerFrame > 0 && rate > 0) {
        // E.g. 31752000 bytes / (4 * 44100) = 180 s, which becomes 180000 ms.
        const double seconds = static_cast<double>(data.size) / (static_cast<double>(bytesPerFrame) * rate);
        const int64_t ms = RoundHalfEven(seconds * 1000.0);
        result = static_cast<uint32_t>(std::clamp<int64_t>(ms, 0, UINT32_MAX));
      }
    }
  }
  // Reached on every path once the file was opened.
  RiffClose(file);
  return result;
}

std::string FileExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder, so "/a.mp3/b" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

BurnFileKind BurnKindOf(const std::string& path) {
  std::string ext = FileExtension(path);
  // Upper-cases ASCII letters only.
  for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (ext == "MP3") return BurnFileKind::Mp3;
  if (ext == "WMA") return BurnFileKind::Wma;
  // Anything not MP3 or WMA, including a name without extension, counts as WAV.
  return BurnFileKind::Wav;
}

}  // namespace arl
