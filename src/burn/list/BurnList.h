// The burn list: the files the next audio CD carries, in disc order, each with its playing time,
// and the total the window shows (a two-second lead-in plus every entry). While the truncation
// guard is on every entry counts five seconds more. No widgets: the window mirrors this list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace arl {

inline constexpr uint32_t kBurnLeadInMs = 2000;
inline constexpr uint32_t kTruncationGuardMs = 5000;

struct TFILEINFOFORBURN {
  int32_t RowNumber = 0;    // 1-based position shown in the first column
  std::string FilePath;
  std::string TimeText;     // "hh:mm:ss" of DurationMs
  uint32_t DurationMs = 0;  // with the guard's five seconds while it is on
  bool Ripped = false;      // a ripped track in the work folder
};

class BurnList {
 public:
  // Appends an entry whose file plays `durationMs` (the guard's five seconds are added here).
  void Add(const std::string& path, uint32_t durationMs, bool ripped);
  // Removes the entry at 0-based `index`; false when there is none.
  bool Remove(std::size_t index);
  void Clear();
  // Exchange the entry with its neighbour; false (nothing changed) at the ends.
  bool MoveUp(std::size_t index);
  bool MoveDown(std::size_t index);
  // Removes every ripped entry; returns how many went.
  std::size_t RemoveRipped();

  void SetTruncationGuard(bool on);
  bool TruncationGuard() const { return guard_; }

  // 0 for an empty list, else the lead-in plus every duration.
  uint32_t TotalMs() const;
  std::string TotalText() const;

  const std::vector<TFILEINFOFORBURN>& Entries() const { return entries_; }
  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  std::vector<std::string> Paths() const;

 private:
  void Renumber();

  std::vector<TFILEINFOFORBURN> entries_;
  bool guard_ = false;
  bool guardAdded_ = false;  // the five seconds are in every duration
};

// "hh:mm:ss" of a duration in milliseconds (hours at least two digits).
std::string BurnTimeText(uint64_t ms);

// Playing time of a WAV file from its "fmt " and "data" chunks, rounded to whole milliseconds
// (halves to even); 0 when the file cannot be read as one.
uint32_t WavDurationMs(const std::string& path);

// The extension after the last dot of the file name (not of a folder), without the dot; empty when
// the name has none.
std::string FileExtension(const std::string& path);

// The kind of a burn-list file by its extension, compared without regard to case.
enum class BurnFileKind { Wav = 1, Mp3 = 2, Wma = 3 };
BurnFileKind BurnKindOf(const std::string& path);

}  // namespace arl
