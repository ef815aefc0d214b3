/*
 * Runs the RealAudio encoder from a separate library, which is looked for only in the folder of
 * the module holding this code and under the platform's file name. The first export loads the
 * library and resolves vtwav2ra_encode, and a mutex-guarded static keeps the function for later
 * calls. A failed load is retried on the next export. FailureText turns the encoder's result codes
 * into messages.
 */
#include "EncoderLoader.h"

#include <filesystem>
#include <mutex>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "SharedLibrary.h"
#include "vtwav2ra_encoder.h"

namespace vtwav2ra {

#if defined(_WIN32)
const char* const kEncoderLibraryName = "vtwav2ra_encoder.dll";
#elif defined(__APPLE__)
const char* const kEncoderLibraryName = "libvtwav2ra_encoder.dylib";
#else
const char* const kEncoderLibraryName = "libvtwav2ra_encoder.so";
#endif

namespace {

using EncodeFunction = int (*)(const char*, const char*, int32_t*, int32_t*);

// The folder of this library (the encoder is looked for there only, by its full path).
std::filesystem::path OwnFolder() {
#if defined(_WIN32)
  HMODULE self = nullptr;
  // The address of one of this module's own functions finds this module rather than the program.
  // The unchanged-refcount flag means nothing has to be released afterwards.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&OwnFolder), &self))
    return {};
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  // A result of MAX_PATH or more means the path was cut off, so it is treated as not found.
  if (n == 0 || n >= MAX_PATH) return {};
  return std::filesystem::path(path).parent_path();
#else
  Dl_info info{};
  // dladdr on one of this module's functions gives the file of the object that contains it.
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  return std::filesystem::path(info.dli_fname).parent_path();
#endif
}

EncodeFunction LoadEncoder() {
  const std::filesystem::path folder = OwnFolder();
  if (folder.empty()) return nullptr;
  const std::filesystem::path path = folder / kEncoderLibraryName;
  void* handle = arl::OpenSharedLibrary(path);
  if (handle == nullptr) return nullptr;
  EncodeFunction encode = nullptr;
  // A library without the export is closed. On success the handle is not closed here, so the
  // resolved function stays callable.
  if (!arl::ResolveSharedLibraryFunction(handle, "vtwav2ra_encode", encode)) arl::CloseSharedLibrary(handle);
  return encode;
}

}  // namespace

int EncodeWithEncoderLibrary(const std::string& wavPath, const std::string& raPath, const pcmtowma::JobWords& words) {
  // Loaded once; a library that was missing is looked for again at the next export.
  static std::mutex lock;
  static EncodeFunction encode = nullptr;
  EncodeFunction function = nullptr;
  {
    const std::lock_guard<std::mutex> guard(lock);
    if (encode == nullptr) encode = LoadEncoder();
    function = encode;
  }
  // 2 means the encoder is not available. The call runs outside the lock, so one long export does
  // not block other callers.
  if (function == nullptr) return 2;
  return function(wavPath.c_str(), raPath.c_str(), words.progress, words.cancel);
}

std::string FailureText(int code) {
  switch (code) {
    case 2:
    case 3:
      return "The RealAudio encoder is not available.";
    case 4:
      return "The WAV file is not in a format that can be exported (8 or 16-bit PCM, mono or stereo).";
    case 5:
      return "The WAV file could not be read.";
    case 6:
      return "The WAV file could not be opened, or the RealAudio file could not be created.";
    // Code 7, raised when the encoder throws, and any unlisted code get this general message.
    default:
      return "Error writing the RealAudio file.";
  }
}

}  // namespace vtwav2ra
