// Helpers of the plug-in tests.
#include "FxTestSupport.h"

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <stdexcept>

#include "EngineHost.h"
#include "WaveFile.h"

namespace fxtest {

// Support code for the plug-in tests. Sines and Sine build signed test signals. WriteWav and
// ReadWav convert them to and from 8-bit unsigned or 16-bit little-endian PCM through the arl wave
// functions. Block writes fixed-width fields into a zeroed parameter block. RunEffect loads an
// engine library from PluginFolder and runs one job through RunEngine. RunProgram starts an
// external program, and Peak, Goertzel and Rms measure the results.
Audio Sines(uint32_t rate, int bits, int channels, double seconds, const std::vector<double>& hz, double amplitude) {
  Audio a;
  a.rate = rate;
  a.bits = bits;
  a.channels = channels;
  // The frame count is truncated: 0.5 s at 22050 Hz gives 11025 frames.
  const auto frames = static_cast<std::size_t>(seconds * rate);
  const double full = bits == 8 ? 127.0 : 32767.0;
  for (std::size_t i = 0; i < frames; ++i) {
    double v = 0;
    for (double f : hz) v += std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) / rate);
    // The sines are summed, scaled and rounded, so each tone peaks near amplitude × full and
    // sample values are whole numbers.
    v = std::nearbyint(v * amplitude * full);
    for (int c = 0; c < channels; ++c) a.samples.push_back(v);
  }
  return a;
}

Audio Sine(uint32_t rate, int bits, int channels, double seconds, double hz, double amplitude) {
  return Sines(rate, bits, channels, seconds, {hz}, amplitude);
}

void WriteWav(const std::string& path, const Audio& a) {
  arl::WaveWriteHandle w = arl::CreateWaveFile(path, a.rate, static_cast<uint16_t>(a.bits),
                                               static_cast<uint16_t>(a.channels));
  if (w == nullptr) throw std::runtime_error("cannot create " + path);
  std::vector<uint8_t> bytes;
  for (double s : a.samples) {
    // The cast truncates toward zero, so fractional samples lose their fraction before clamping.
    const int v = static_cast<int>(s);
    if (a.bits == 8) {
      // 8-bit WAV data is unsigned, so -128..127 shifts to 0..255.
      bytes.push_back(static_cast<uint8_t>(std::clamp(v, -128, 127) + 128));
    } else {
      // A 16-bit sample is stored as two's complement, low byte first.
      const auto u = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768, 32767)));
      bytes.push_back(static_cast<uint8_t>(u & 0xFF));
      bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
  }
  // FinishWaveFile only runs if the data write succeeded.
  if (!arl::WriteWaveData(w, bytes.data(), static_cast<uint32_t>(bytes.size())) || !arl::FinishWaveFile(w))
    throw std::runtime_error("cannot write " + path);
}

Audio ReadWav(const std::string& path) {
  arl::WaveReader r;
  if (arl::OpenWaveForReading(path, r) != arl::kWaveOk) throw std::runtime_error("cannot read " + path);
  Audio a;
  a.rate = r.format.samplesPerSec;
  a.bits = r.format.bitsPerSample;
  a.channels = r.format.channels;
  std::vector<uint8_t> bytes(r.dataSize);
  uint32_t got = 0;
  // If the read fails, `got` is set to 0 so the result has no samples instead of zero-filled ones.
  if (r.dataSize > 0 && arl::ReadWaveData(r, 0, r.dataSize, got, bytes.data()) != arl::kWaveOk) got = 0;
  arl::CloseWaveReader(r);
  bytes.resize(got);
  if (a.bits == 8) {
    for (uint8_t b : bytes) a.samples.push_back(static_cast<double>(static_cast<int>(b) - 128));
  } else {
    // A trailing odd byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      a.samples.push_back(static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)))));
  }
  return a;
}

// at(at + 3) bounds-checks the field's last byte, throwing std::out_of_range if the field runs
// past the block, then steps back to its first byte. For example, u32(28) fits a 32-byte block but
// u32(29) throws. Values are copied in host byte order.
Block& Block::u32(std::size_t at, uint32_t v) { std::memcpy(&bytes_.at(at + 3) - 3, &v, 4); return *this; }
Block& Block::i32(std::size_t at, int32_t v) { std::memcpy(&bytes_.at(at + 3) - 3, &v, 4); return *this; }
Block& Block::u16(std::size_t at, uint16_t v) { std::memcpy(&bytes_.at(at + 1) - 1, &v, 2); return *this; }
// Clears 256 bytes and copies at most 255 of them, so the text always ends with a zero byte;
// longer strings are cut.
Block& Block::text(std::size_t at, const std::string& v) {
  std::memset(&bytes_.at(at + 255) - 255, 0, 256);
  std::memcpy(&bytes_.at(at), v.data(), std::min<std::size_t>(v.size(), 255));
  return *this;
}

std::string PluginFolder() {
  // Linux's /proc/self/exe gives the test program's path; its bin sibling is used, as in
  // build/tests/prog giving build/bin/.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  return (exe.parent_path().parent_path() / "bin").string() + "/";
}

int RunEffect(const std::string& engine, Block& params, const std::string& in, const std::string& out,
              uint32_t startFrame, uint32_t endFrame) {
  arl::fx::EngineLibrary lib;
  if (!lib.Open(PluginFolder() + engine)) throw std::runtime_error("cannot load " + engine);
  arl::fx::EngineJob job;
  job.source = in;
  job.output = out;
  job.startFrame = startFrame;
  job.endFrame = endFrame;
  return arl::fx::RunEngine(lib, params.data(), job);
}

bool RunProgram(const std::string& program, const std::vector<std::string>& args, std::string* output) {
  QProcess p;
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QString::fromStdString(program), list);
  // Gives up after 60 s. waitForFinished also returns false if the program could not start.
  if (!p.waitForFinished(60000)) return false;
  if (output != nullptr) *output = p.readAll().toStdString();
  // A crash or a non-zero exit code both count as failure.
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

double Peak(const Audio& a) {
  double p = 0;
  for (double s : a.samples) p = std::max(p, std::fabs(s));
  return p;
}

// Passing to = 0 means up to the last frame. The recurrence s0 = x + 2cos(w)·s1 - s2 tracks the
// single frequency hz.
double Goertzel(const Audio& a, int channel, double hz, std::size_t from, std::size_t to) {
  if (to == 0) to = a.frames();
  const double w = 2.0 * std::numbers::pi * hz / a.rate;
  const double coeff = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double s0 = a.at(i, channel) + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // The squared magnitude of the frequency bin, clamped at 0 against rounding.
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  // Doubling |X| / N turns the bin's magnitude into the sine's amplitude: a tone of amplitude 1000
  // gives about 1000.
  return 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(to - from);
}

// The root mean square over all channels of frames [from, to); to = 0 means up to the last frame.
double Rms(const Audio& a, std::size_t from, std::size_t to) {
  if (to == 0) to = a.frames();
  double sum = 0;
  for (std::size_t i = from * a.channels; i < to * a.channels; ++i) sum += a.samples[i] * a.samples[i];
  return std::sqrt(sum / static_cast<double>((to - from) * a.channels));
}

}  // namespace fxtest
