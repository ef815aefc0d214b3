// The host side of a run, for previews and tests.
#include "EngineHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "WaveFile.h"

namespace arl::fx {
namespace {

// Casts the dlsym result to the entry point's function pointer type. A missing symbol gives a null
// pointer.
template <typename T>
T Resolve(void* handle, const char* name) {
  return reinterpret_cast<T>(dlsym(handle, name));
}

// Copies the byte range [from, to) in chunks of at most ARL_FX_MAX_BLOCK. A read that fails or
// returns no bytes stops the copy, so the loop cannot spin on a short file.
bool Copy(WaveReader& reader, WaveWriteHandle& writer, uint32_t from, uint32_t to, std::vector<uint8_t>& buffer) {
  while (from < to) {
    uint32_t got = 0;
    const uint32_t want = std::min<uint32_t>(to - from, ARL_FX_MAX_BLOCK);
    if (ReadWaveData(reader, from, want, got, buffer.data()) != kWaveOk || got == 0) return false;
    if (!WriteWaveData(writer, buffer.data(), got)) return false;
    from += got;
  }
  return true;
}

}  // namespace

EngineLibrary::~EngineLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

bool EngineLibrary::Open(const std::string& path) {
  // RTLD_NOW resolves all symbols at load, so a missing dependency fails here and not in the
  // middle of a run. RTLD_LOCAL keeps the engine's symbols out of the global namespace.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) return false;
  query = Resolve<PFN_QueryEffectInterface>(handle_, "QueryEffectInterface");
  setParams = Resolve<PFN_SetEffectParams>(handle_, "SetEffectParams");
  apply = Resolve<PFN_ApplyEffect>(handle_, "ApplyEffect");
  free = Resolve<PFN_FreeEffectBuffers>(handle_, "FreeEffectBuffers");
  abort = Resolve<PFN_AbortEffectProcessing>(handle_, "AbortEffectProcessing");
  // The library is only kept when all five entry points resolve. Otherwise it is closed and the
  // handle reset, so IsOpen() reports false.
  if (query && setParams && apply && free && abort) return true;
  dlclose(handle_);
  handle_ = nullptr;
  return false;
}

int32_t RunEngine(const EngineLibrary& engine, void* params, const EngineJob& job) {
  WaveReader reader;
  if (OpenWaveForReading(job.source, reader) != kWaveOk) return ARL_FX_READ_FAILED;
  const WaveFormat& wf = reader.format;
  ArlWaveFormatEx format{wf.formatTag, wf.channels, wf.samplesPerSec, wf.avgBytesPerSec, wf.blockAlign,
                         wf.bitsPerSample, 0};
  const uint32_t align = wf.blockAlign;
  // The data size is cut to whole frames: 1003 bytes with a block align of 4 give 1000.
  const uint32_t dataBytes = reader.dataSize - reader.dataSize % align;
  const bool selected = job.startFrame != 0 || job.endFrame != 0;
  const uint32_t start = selected ? job.startFrame * align : 0;
  // Frames are converted to bytes, and the selection end is capped at the data size, so frame 300
  // with align 4 becomes byte 1200.
  const uint32_t end = selected ? std::min(job.endFrame * align, dataBytes) : dataBytes;
  int32_t flags = 0;
  int32_t rc = engine.query(params, &flags);
  if (rc == ARL_FX_OK) {
    // The source path is only handed over when the engine reports positive flags. Otherwise it
    // gets an empty string.
    const char* source = flags > 0 ? job.source.c_str() : "";
    rc = engine.setParams(params, &format, source, selected ? end : 0, selected ? start : 0, selected ? end : 0,
                          ARL_FX_MAX_BLOCK);
  }
  if (rc != ARL_FX_OK) {
    CloseWaveReader(reader);
    return rc;
  }
  WaveWriteHandle writer = CreateWaveFile(job.output, wf.samplesPerSec, wf.bitsPerSample, wf.channels);
  std::vector<uint8_t> in(ARL_FX_MAX_BLOCK);
  std::vector<uint8_t> out(ARL_FX_MAX_BLOCK);
  if (writer == nullptr) rc = ARL_FX_NO_DESTINATION;
  if (rc == ARL_FX_OK && job.copyRest && !Copy(reader, writer, 0, start, in)) rc = ARL_FX_READ_FAILED;
  // After the selection is used up, inBytes stays 0, which makes these the drain calls. The loop
  // ends when the engine returns no output. outBytes carries over from call to call.
  uint32_t done = 0;
  uint32_t outBytes = ARL_FX_MAX_BLOCK;
  while (rc == ARL_FX_OK) {
    uint32_t inBytes = 0;
    if (done < end - start) {
      const uint32_t want = std::min<uint32_t>(ARL_FX_MAX_BLOCK, end - start - done);
      if (ReadWaveData(reader, start + done, want, inBytes, in.data()) != kWaveOk || inBytes == 0) {
        rc = ARL_FX_READ_FAILED;
        break;
      }
    }
    const uint32_t offered = inBytes;
    rc = engine.apply(in.data(), out.data(), &inBytes, &outBytes, params);
    if (rc != ARL_FX_OK || outBytes == 0) break;
    if (!WriteWaveData(writer, out.data(), outBytes)) rc = ARL_FX_NO_DESTINATION;
    // Progress counts the bytes offered, not the count the engine wrote back.
    done += offered;
  }
  // When copyRest is set, the frames after the selection are copied only if everything before
  // succeeded.
  if (rc == ARL_FX_OK && job.copyRest && !Copy(reader, writer, end, dataBytes, in)) rc = ARL_FX_READ_FAILED;
  engine.free(params);
  CloseWaveReader(reader);
  if (writer != nullptr && !FinishWaveFile(writer) && rc == ARL_FX_OK) rc = ARL_FX_NO_DESTINATION;
  // On any failure the partly written output file is removed.
  if (rc != ARL_FX_OK) std::remove(job.output.c_str());
  return rc;
}

std::string OwnFolder() {
  Dl_info info{};
  // dladdr on this function's own address names the file that holds it. The function falls back to
  // "./" when no file is found, or when its name has no '/'.
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return "./";
  std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace arl::fx
