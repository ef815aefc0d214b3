// Fuzz target: any parameter block and any audio through any bundled engine. The first byte
// picks the engine and the format, the next 272 bytes are the parameter block, the rest is
// sample data. Nothing may crash, hang or write past the 65520-byte output buffer.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineHost.h"

namespace {

const char* const kEngines[] = {"VTAMP32.so", "VTECH32.so", "VTEQ32.so", "VTCHR32.so", "VTFLG32.so",
                                "VTFDI32.so", "VTFDO32.so", "VTMIX32.so"};
constexpr std::size_t kEngineCount = sizeof kEngines / sizeof kEngines[0];

arl::fx::EngineLibrary& Engine(std::size_t i) {
  static arl::fx::EngineLibrary libs[kEngineCount];
  if (!libs[i].IsOpen()) {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    libs[i].Open((exe.parent_path().parent_path() / "bin" / kEngines[i]).string());
  }
  return libs[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 + 272) return 0;
  arl::fx::EngineLibrary& lib = Engine(data[0] % kEngineCount);
  if (!lib.IsOpen()) return 0;
  std::vector<uint8_t> params(data + 1, data + 273);
  params[16 + 255] = 0;  // a path field is zero-terminated by the dialog
  const uint16_t channels = (data[0] & 0x10) ? 2 : 1;
  const uint16_t bits = (data[0] & 0x20) ? 16 : 8;
  const uint32_t rate = (data[0] & 0x40) ? 44100 : 8000;
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  const ArlWaveFormatEx format{1, channels, rate, rate * align, align, bits, 0};
  // The Mix engine must not open files named by fuzz input.
  if (std::strcmp(kEngines[data[0] % kEngineCount], "VTMIX32.so") == 0) std::memset(params.data() + 16, 0, 256);
  std::vector<uint8_t> in(data + 273, data + size);
  in.resize(std::min<std::size_t>(in.size() - in.size() % align, ARL_FX_MAX_BLOCK));
  // The data given is the selection (so the fades know its length without a file).
  const auto end = static_cast<uint32_t>(in.size());
  if (lib.setParams(params.data(), &format, "", end, 0, end, ARL_FX_MAX_BLOCK) != 0) return 0;
  std::vector<uint8_t> out(ARL_FX_MAX_BLOCK);
  uint32_t inBytes = static_cast<uint32_t>(in.size());
  uint32_t outBytes = ARL_FX_MAX_BLOCK;
  if (inBytes > 0 && lib.apply(in.data(), out.data(), &inBytes, &outBytes, params.data()) == 0) {
    for (int i = 0; i < 64; ++i) {
      inBytes = 0;
      if (lib.apply(nullptr, out.data(), &inBytes, &outBytes, params.data()) != 0 || outBytes == 0) break;
    }
  }
  lib.free(params.data());
  return 0;
}
