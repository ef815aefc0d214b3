/*
 * Converts between milliseconds and sample frames, and formats and parses the time texts. The
 * conversions give 0 whenever rate, bits or channels is 0; bits and channels only take part in
 * that check and never in the arithmetic. Rounding goes through RoundHalfEven, which clamps into
 * the int64 range, and the frame count is then clamped into uint32. ParseMinSecMs builds its
 * result with CombineMinSecMs, the same minutes, seconds and milliseconds split that
 * FormatMinSecMs prints.
 */
#include "TimeText.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace arl {

// nearbyint follows the current floating-point rounding mode, e.g. 2.5 gives 2 and 3.5 gives 4;
// the negated comparisons also send NaN to the int64 minimum.
int64_t RoundHalfEven(double value) {
  const double r = std::nearbyint(value);  // the default FE_TONEAREST mode: half to even
  if (!(r > static_cast<double>(std::numeric_limits<int64_t>::min()))) return std::numeric_limits<int64_t>::min();
  // The int64 maximum becomes 2^63 as a double, so any r below it fits the cast.
  if (!(r < static_cast<double>(std::numeric_limits<int64_t>::max()))) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(r);
}

uint32_t MsToSamples(uint64_t ms, uint32_t rate, uint32_t bits, uint32_t channels) {
  if (rate == 0 || bits == 0 || channels == 0) return 0;
  // For example 1000 ms at 48000 Hz is 1000 × 48 = 48000 frames.
  const int64_t frames = RoundHalfEven(static_cast<double>(ms) * (static_cast<double>(rate) / 1000.0));
  if (frames <= 0) return 0;
  // Counts above 4294967295 are clamped rather than wrapped.
  if (frames > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(frames);
}

uint64_t SamplesToMs(uint64_t frames, uint32_t rate, uint32_t bits, uint32_t channels) {
  if (rate == 0 || bits == 0 || channels == 0) return 0;
  // Truncates toward zero: 66150 frames at 44100 Hz give 1.5 × 1000 = 1500 ms, and 1 frame gives
  // 0.
  return static_cast<uint64_t>(std::trunc(static_cast<double>(frames) / rate * 1000.0));
}

std::string FormatMinSecMs(uint64_t ms) {
  char buf[48];
  // 3723004 ms gives "062:03:004"; minutes are not wrapped into hours.
  std::snprintf(buf, sizeof buf, "%03llu:%02llu:%03llu", static_cast<unsigned long long>(ms / 60000),
                static_cast<unsigned long long>(ms % 60000 / 1000), static_cast<unsigned long long>(ms % 1000));
  return buf;
}

std::string FormatSampleNumber(uint64_t frames) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%08llu", static_cast<unsigned long long>(frames));
  return buf;
}

std::string FormatHourMinSec(uint64_t ms) {
  const uint64_t s = ms / 1000;
  char buf[48];
  // 3723004 ms gives "01:02:03": 1 hour, 3723 s % 3600 / 60 = 2 minutes, 3723 % 60 = 3 seconds.
  std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(ms / 3600000),
                static_cast<unsigned long long>(s % 3600 / 60), static_cast<unsigned long long>(s % 60));
  return buf;
}

std::string FormatCdFrames(uint64_t frames) {
  // A CD second is 75 frames and a minute 4500; 270075 frames give 60 minutes and 75 / 75 = 1
  // second, so "  01:00:01".
  const uint64_t minutes = frames / 4500;
  char buf[48];
  std::snprintf(buf, sizeof buf, "  %02llu:%02llu:%02llu", static_cast<unsigned long long>(minutes / 60),
                static_cast<unsigned long long>(minutes % 60),
                static_cast<unsigned long long>(frames % 4500 / 75));
  return buf;
}

uint64_t CombineMinSecMs(uint64_t minutes, uint64_t seconds, uint64_t ms) {
  return minutes * 60000 + seconds * 1000 + ms;
}

// Seconds and milliseconds are not range-checked, so "0:75:0" gives 75000; a third colon leaves
// ':' in the last part, which then fails.
std::optional<uint64_t> ParseMinSecMs(const std::string& text) {
  const auto first = text.find(':');
  if (first == std::string::npos) return std::nullopt;
  const auto second = text.find(':', first + 1);
  if (second == std::string::npos) return std::nullopt;
  auto number = [](const std::string& part) -> std::optional<uint64_t> {
    uint64_t v = 0;
    bool any = false;
    for (char c : part) {
      // Blanks anywhere in a part are skipped, and an empty or all-blank part counts as 0, so " 1:
      // 2:" gives 62000.
      if (c == ' ') continue;  // mask blanks
      if (c < '0' || c > '9') return std::nullopt;
      // Rejects a part as soon as one more digit might pass the uint64 maximum.
      if (v > (std::numeric_limits<uint64_t>::max() - 9) / 10) return std::nullopt;
      v = v * 10 + static_cast<uint64_t>(c - '0');
      any = true;
    }
    return any ? std::optional<uint64_t>(v) : std::optional<uint64_t>(0);
  };
  const auto m = number(text.substr(0, first));
  const auto s = number(text.substr(first + 1, second - first - 1));
  const auto ms = number(text.substr(second + 1));
  if (!m || !s || !ms) return std::nullopt;
  return CombineMinSecMs(*m, *s, *ms);
}

}  // namespace arl
