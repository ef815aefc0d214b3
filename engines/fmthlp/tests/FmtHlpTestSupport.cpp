/*
 * Test helpers around the VTFmtHlp conversion library. A holder opens the shared object under
 * ARL_FMTHLP_DIR and resolves its entry points. WriteToneWave produces sine fixtures, and ReadWave
 * turns a WAV's PCM back into interleaved doubles at full scale 1. RunProgram starts an external
 * program and waits for its exit code, and SnrDb compares two decoded signals. A fixture typically
 * goes through WriteToneWave, then the code under test, then ReadWave and SnrDb.
 */
#include "FmtHlpTestSupport.h"

#include <dlfcn.h>

#include <QProcess>
#include <QStringList>

#include <cmath>
#include <numbers>

#include "WaveFile.h"

namespace arltest {

FmtHlpLibrary::FmtHlpLibrary() {
  // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here: lib stays
  // null and so does every function pointer, which is what the tests' ASSERT_NE checks catch.
  lib = dlopen((std::string(ARL_FMTHLP_DIR) + "/VTFmtHlp.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) return;
  // Each lookup can fail on its own; an entry point the library lacks stays null while the others
  // are still usable.
  showDialog = reinterpret_cast<PFN_AudioShowConvertDialog>(dlsym(lib, "AudioShowConvertDialog"));
  convert = reinterpret_cast<PFN_AudioConvert>(dlsym(lib, "AudioConvert"));
  isOver = reinterpret_cast<PFN_AudioConvertHandleCall>(dlsym(lib, "AudioConvertProcessIsOver"));
  progress = reinterpret_cast<PFN_AudioConvertHandleCall>(dlsym(lib, "AudioConvertGetProcessProgress"));
  reason = reinterpret_cast<PFN_AudioConvertHandleCall>(dlsym(lib, "AudioConvertGetReasonForProcessExit"));
  cancel = reinterpret_cast<PFN_AudioConvertHandleCall>(dlsym(lib, "AudioConvertCancelPressed"));
  close = reinterpret_cast<PFN_AudioConvertHandleCall>(dlsym(lib, "AudioConvertCloseHandle"));
}

// The header deletes copying, so exactly one object owns the handle and closes it once.
FmtHlpLibrary::~FmtHlpLibrary() {
  if (lib) dlclose(lib);
}

void WriteToneWave(const std::string& path, uint32_t rate, uint16_t bits, uint16_t channels, double seconds) {
  // The fraction of a frame is dropped: for example, 0.5 s at 44100 Hz gives 22050 frames.
  const auto frames = static_cast<std::size_t>(seconds * rate);
  auto writer = arl::CreateWaveFile(path, rate, bits, channels);
  std::vector<uint8_t> bytes;
  const double freqs[] = {997.0, 3001.0};
  for (std::size_t i = 0; i < frames; ++i) {
    for (uint16_t c = 0; c < channels; ++c) {
      // An amplitude of 0.7 keeps every rounded sample inside the integer range: 16-bit peaks
      // reach 22937 and 8-bit peaks reach 89 before the offset.
      const double v = 0.7 * std::sin(2.0 * std::numbers::pi * freqs[c] * static_cast<double>(i) / rate);
      if (bits == 8) {
        // 8-bit WAV samples are unsigned around 128, so silence is 128 and the 0.7 peak is 217.
        bytes.push_back(static_cast<uint8_t>(std::lround(v * 127.0) + 128));
      } else {
        // 16-bit samples are two's complement little-endian: -1 becomes 0xFFFF and is stored as FF
        // FF.
        const auto s = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0)));
        bytes.push_back(static_cast<uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<uint8_t>(s >> 8));
      }
    }
  }
  arl::WriteWaveData(writer, bytes.data(), static_cast<uint32_t>(bytes.size()));
  arl::FinishWaveFile(writer);
}

PcmData ReadWave(const std::string& path) {
  PcmData d;
  arl::WaveReader reader;
  // When the file cannot be opened, the result has a default format and no samples.
  if (arl::OpenWaveForReading(path, reader) != arl::kWaveOk) return d;
  d.format = reader.format;
  std::vector<uint8_t> bytes(reader.dataSize);
  uint32_t got = 0;
  // got counts the bytes actually read, and both loops below stop at got rather than dataSize.
  if (reader.dataSize) arl::ReadWaveData(reader, 0, reader.dataSize, got, bytes.data());
  arl::CloseWaveReader(reader);
  if (d.format.bitsPerSample == 8) {
    // Byte 0 maps to -1.0, 128 to 0.0 and 255 to about 0.992.
    for (uint32_t i = 0; i < got; ++i) d.samples.push_back((bytes[i] - 128) / 128.0);
  } else {
    // Any depth other than 8 bits is read as 16-bit; the i + 1 < got test drops a trailing odd
    // byte.
    for (uint32_t i = 0; i + 1 < got; i += 2)
      d.samples.push_back(static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8)) / 32768.0);
  }
  return d;
}

int RunProgram(const std::string& program, const std::vector<std::string>& args) {
  QStringList list;
  for (const auto& a : args) list << QString::fromStdString(a);
  QProcess p;
  p.start(QString::fromStdString(program), list);
  // After 60 s without finishing, or on a crash, the result is -1; otherwise it is the program's
  // own exit code.
  if (!p.waitForFinished(60000)) return -1;
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

double SnrDb(const PcmData& reference, const PcmData& test) {
  const std::size_t n = std::min(reference.samples.size(), test.samples.size());
  double signal = 0, noise = 0;
  for (std::size_t i = 0; i < n; ++i) {
    signal += reference.samples[i] * reference.samples[i];
    const double d = reference.samples[i] - test.samples[i];
    noise += d * d;
  }
  // Identical signals, or two empty ones, give 200 dB rather than dividing by zero; noise energy
  // at 1% of the signal energy gives 20 dB.
  return noise == 0 ? 200.0 : 10.0 * std::log10(signal / noise);
}

}  // namespace arltest
