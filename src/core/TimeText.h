// Time texts and unit conversions shared by the read-outs, the status bar, the time scale and
// the burn list. "Round" is round-half-to-even throughout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace arl {

// Round half to even of a real value (the processor's default rounding).
int64_t RoundHalfEven(double value);

// Milliseconds ↔ sample frames for a format; 0 when any of rate, bits, channels is 0.
// ms → frames = Round(ms × (rate / 1000)); frames → ms = Trunc(frames / rate × 1000).
uint32_t MsToSamples(uint64_t ms, uint32_t rate, uint32_t bits = 16, uint32_t channels = 2);
uint64_t SamplesToMs(uint64_t frames, uint32_t rate, uint32_t bits = 16, uint32_t channels = 2);

// "000:00:000": minutes (at least 3 digits), seconds, milliseconds.
std::string FormatMinSecMs(uint64_t ms);
// Sample number zero-padded to at least 8 digits.
std::string FormatSampleNumber(uint64_t frames);
// "00:00:00": hours (at least 2 digits), minutes, seconds of a duration in milliseconds.
std::string FormatHourMinSec(uint64_t ms);
// "  hh:mm:ss" of a CD length in frames of 1/75 s (two leading blanks).
std::string FormatCdFrames(uint64_t frames);

// Minutes, seconds and milliseconds combined: minutes × 60000 + seconds × 1000 + ms.
uint64_t CombineMinSecMs(uint64_t minutes, uint64_t seconds, uint64_t ms);
// Parses "m:s:ms" (the parts before, between and after the two colons); nullopt when a part is
// not a number.
std::optional<uint64_t> ParseMinSecMs(const std::string& text);

}  // namespace arl
