/*
 * Loads an effect's user-interface library and then the engine library it names, resolving their
 * entry points into LoadedEffect. The first failure is recorded in error_, and loading stops
 * there. RunEngine drives the engine like the host: query, set, apply block by block with
 * zero-input drain calls, then free on every exit after a successful query. The file also builds
 * 16-bit formats and writes host defaults into a params block.
 */
#include "PluginHarness.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace arltest {

namespace {
template <typename F>
F Resolve(void* lib, const char* name) {
  return reinterpret_cast<F>(dlsym(lib, name));
}
}  // namespace

void WriteHostDefaults(void* params, int32_t mode, const ArlWaveFormatEx& format) {
  auto* block = static_cast<uint8_t*>(params);
  // The mode goes at byte 16 and the format at byte 20, both copied byte-wise. The caller's block
  // must reach past 20 + sizeof format.
  std::memcpy(block + 16, &mode, 4);
  std::memcpy(block + 20, &format, sizeof format);
}

LoadedEffect::LoadedEffect(const std::string& folder, const std::string& uiFile) {
  ui_ = dlopen((folder + "/" + uiFile).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!ui_) {
    error_ = dlerror();
    return;
  }
  auto info = Resolve<PFN_GetEffectInfo>(ui_, "GetEffectInfo");
  showDialog = Resolve<PFN_ShowEffectDialog>(ui_, "ShowEffectDialog");
  if (!info || !showDialog) {
    error_ = "user-interface entry points missing";
    return;
  }
  char name[ARL_FX_TEXT_SIZE] = {}, second[ARL_FX_TEXT_SIZE] = {}, third[ARL_FX_TEXT_SIZE] = {},
       engine[ARL_FX_TEXT_SIZE] = {};
  // A non-zero result, any empty text or a zero params size counts as a failed load.
  if (info(name, second, third, engine, &size_) != 0 || !*name || !*second || !*third || !*engine || size_ == 0) {
    error_ = "GetEffectInfo answered badly";
    return;
  }
  name_ = name;
  engineFile_ = engine;
  engine_ = dlopen((folder + "/" + engineFile_).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!engine_) {
    error_ = dlerror();
    return;
  }
  set = Resolve<PFN_SetEffectParams>(engine_, "SetEffectParams");
  free = Resolve<PFN_FreeEffectBuffers>(engine_, "FreeEffectBuffers");
  abort = Resolve<PFN_AbortEffectProcessing>(engine_, "AbortEffectProcessing");
  query = Resolve<PFN_QueryEffectInterface>(engine_, "QueryEffectInterface");
  apply = Resolve<PFN_ApplyEffect>(engine_, "ApplyEffect");
  // A missing engine entry point marks the effect as not ok, though the pointers that did resolve
  // stay set.
  if (!set || !free || !abort || !query || !apply) error_ = "engine entry points missing";
}

LoadedEffect::~LoadedEffect() {
  // The engine is closed before the user-interface library, in reverse order of loading.
  if (engine_) dlclose(engine_);
  if (ui_) dlclose(ui_);
}

ArlWaveFormatEx Pcm16(uint32_t rate, uint16_t channels) {
  ArlWaveFormatEx f{};
  f.wFormatTag = 1;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  // Two bytes per sample, times the channels.
  f.nBlockAlign = static_cast<uint16_t>(2 * channels);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  f.wBitsPerSample = 16;
  return f;
}

EngineRunResult RunEngine(const LoadedEffect& fx, void* params, const ArlWaveFormatEx& format,
                          const std::vector<int16_t>& samples, int abortAfterBlocks) {
  EngineRunResult r;
  int32_t flags = 0;
  r.code = fx.query(params, &flags);
  if (r.code != 0) return r;
  // The largest block given here is the same size as the buffers below.
  r.code = fx.set(params, &format, "", 0, 0, 0, ARL_FX_MAX_BLOCK);
  if (r.code != 0) {
    fx.free(params);
    return r;
  }
  std::vector<uint8_t> in(ARL_FX_MAX_BLOCK), out(ARL_FX_MAX_BLOCK);
  const auto* bytes = reinterpret_cast<const uint8_t*>(samples.data());
  const std::size_t total = samples.size() * 2;
  std::size_t done = 0;
  uint32_t outCount = ARL_FX_MAX_BLOCK;
  int blocks = 0;
  for (;;) {
    // Abort runs before the apply of block number abortAfterBlocks; 0 aborts before the first
    // apply.
    if (abortAfterBlocks >= 0 && blocks == abortAfterBlocks) fx.abort(params);
    uint32_t inCount = 0;
    if (done < total) {
      // Full blocks are sent until the last, shorter one. After that, inCount stays 0 to ask for
      // the drain.
      inCount = static_cast<uint32_t>(std::min<std::size_t>(ARL_FX_MAX_BLOCK, total - done));
      std::memcpy(in.data(), bytes + done, inCount);
    }
    const uint32_t offered = inCount;
    r.code = fx.apply(in.data(), out.data(), &inCount, &outCount, params);
    ++r.applyCalls;
    ++blocks;
    if (r.code != 0) break;
    // The run ends at the first error or the first call that gives no output.
    if (outCount == 0) break;
    const std::size_t old = r.samples.size();
    // outCount is in bytes, two for each 16-bit sample.
    r.samples.resize(old + outCount / 2);
    std::memcpy(r.samples.data() + old, out.data(), outCount);
    // The byte count offered is kept because apply may rewrite inCount.
    done += offered;
  }
  fx.free(params);
  return r;
}

}  // namespace arltest
