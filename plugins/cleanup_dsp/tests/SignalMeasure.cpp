/*
 * Generates test signals as doubles in full-scale units, converts them to and from interleaved
 * 16-bit samples, and measures them over half-open ranges [from, to). The measures are one tone's
 * amplitude, RMS level, correlation and decibels.
 */
#include "SignalMeasure.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace arltest {

std::vector<double> Sine(double hz, double amplitude, std::size_t frames, double rate) {
  std::vector<double> x(frames);
  for (std::size_t i = 0; i < frames; ++i)
    x[i] = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
  return x;
}

std::vector<double> Noise(double amplitude, std::size_t frames, unsigned seed) {
  // The same seed gives the same noise on each run.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-amplitude, amplitude);
  std::vector<double> x(frames);
  for (auto& v : x) v = dist(gen);
  return x;
}

std::vector<int16_t> Interleave16(const std::vector<std::vector<double>>& channels) {
  const std::size_t frames = channels.front().size();
  std::vector<int16_t> out(frames * channels.size());
  for (std::size_t i = 0; i < frames; ++i)
    for (std::size_t c = 0; c < channels.size(); ++c)
      out[i * channels.size() + c] =
          static_cast<int16_t>(std::clamp(std::lround(channels[c][i] * 32768.0), -32768L, 32767L));
  return out;
}

std::vector<double> Channel(const std::vector<int16_t>& interleaved, int channels, int channel) {
  const auto ch = static_cast<std::size_t>(channels);
  // Integer division drops a trailing incomplete frame.
  std::vector<double> x(interleaved.size() / ch);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = interleaved[i * ch + static_cast<std::size_t>(channel)] / 32768.0;
  return x;
}

double ToneAmplitude(const std::vector<double>& x, double hz, double rate, std::size_t from, std::size_t to) {
  const std::size_t n = to - from;
  double re = 0, im = 0, wsum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The Hann window spans the range. For a sine of amplitude A, the windowed correlation comes
    // to about A·wsum/2.
    const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    const double ph = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate;
    re += w * x[from + i] * std::cos(ph);
    im += w * x[from + i] * std::sin(ph);
    wsum += w;
  }
  // Doubling and dividing by the window sum turn that back into A.
  return 2.0 * std::hypot(re, im) / wsum;
}

// Ratios below 1e-12 are raised to it, so 0 gives -240 dB instead of minus infinity.
double Db(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-12)); }

double Rms(const std::vector<double>& x, std::size_t from, std::size_t to) {
  double s = 0;
  for (std::size_t i = from; i < to; ++i) s += x[i] * x[i];
  return std::sqrt(s / static_cast<double>(to - from));
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b, std::size_t from, std::size_t to) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = from; i < to; ++i) {
    ab += a[i] * b[i];
    aa += a[i] * a[i];
    bb += b[i] * b[i];
  }
  return ab / std::sqrt(aa * bb);
}

}  // namespace arltest
