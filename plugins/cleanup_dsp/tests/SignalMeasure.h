// Synthetic signals and measurements for the clean-up engine tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace arltest {

// A sine of `amplitude` (full scale 1) at `hz`.
std::vector<double> Sine(double hz, double amplitude, std::size_t frames, double rate);
// Uniform white noise in [-amplitude, amplitude], fixed seed.
std::vector<double> Noise(double amplitude, std::size_t frames, unsigned seed);
// Interleaves channels into 16-bit samples (rounded, clipped).
std::vector<int16_t> Interleave16(const std::vector<std::vector<double>>& channels);
// One channel of interleaved 16-bit samples as doubles in [-1, 1).
std::vector<double> Channel(const std::vector<int16_t>& interleaved, int channels, int channel);
// Amplitude of the component at `hz` over [from, to) (Goertzel with a Hann window, scaled so a
// sine of amplitude A gives A).
double ToneAmplitude(const std::vector<double>& x, double hz, double rate, std::size_t from, std::size_t to);
double Db(double ratio);
double Rms(const std::vector<double>& x, std::size_t from, std::size_t to);
double Correlation(const std::vector<double>& a, const std::vector<double>& b, std::size_t from, std::size_t to);

}  // namespace arltest
