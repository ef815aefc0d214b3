// Fuzz target: GetFileInfo and ConvertWmaFileIntoWave on arbitrary file contents. Malformed
// files must end in an error code or a well-formed WAV file, never in a crash or a hang.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "WmaStream.h"

namespace {

// Creates a uniquely named empty file under TMPDIR, or under /tmp when TMPDIR is unset or empty,
// and returns only its name. mkstemps replaces the six X's and leaves the suffix in place, so the
// length passed is the suffix's own. A failure aborts, because the harness cannot run without its
// scratch files.
std::string TempPath(const char* suffix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/wmafuzz-XXXXXX";
  pattern += suffix;
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(std::strlen(suffix)));
  if (fd < 0) std::abort();
  ::close(fd);
  return pattern;
}

// The two scratch files, removed when the fuzzer exits.
struct Scratch {
  std::string input = TempPath(".wma");
  std::string output = TempPath(".wav");
  // The instance is a function-local static, so the two files are removed during normal process
  // exit.
  ~Scratch() {
    ::unlink(input.c_str());
    ::unlink(output.c_str());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first call only: FFmpeg's log is silenced once for the whole process, and every
  // later input reuses the same two file names.
  static const Scratch scratch = [] {
    av_log_set_level(AV_LOG_QUIET);
    return Scratch{};
  }();
  const std::string& input = scratch.input;
  const std::string& output = scratch.output;

  // Truncates the scratch input and rewrites it with this input's bytes. The loop covers partial
  // writes, and a write that returns zero or an error aborts rather than looping forever.
  const int fd = ::open(input.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) std::abort();
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  ::close(fd);

  WmaFileInfo info;
  std::memset(&info, 0, sizeof info);
  // The zeroed record supplies the bytes after the copied terminator.
  std::memcpy(info.path, input.c_str(), input.size() + 1);
  const int infoResult = GetFileInfo(&info);
  // Any result other than the two documented codes aborts, so the run records it as a finding.
  if (infoResult != WMA_OK && infoResult != WMA_ERR_FILE_INFO) std::abort();
  // A successful call must leave both text fields terminated within their 1024 bytes.
  if (infoResult == WMA_OK && (std::memchr(info.codecName, 0, sizeof info.codecName) == nullptr ||
                               std::memchr(info.codecDescription, 0, sizeof info.codecDescription) == nullptr)) {
    std::abort();
  }

  int32_t cancel = 0;
  int32_t percent = 0;
  int32_t status = 0;
  // cancel stays 0, so the status word must end as FINISHED or FAILED and never as CANCELLED.
  const int rc = ConvertWmaFileIntoWave(input.c_str(), output.c_str(), &cancel, &percent, &status);
  // An early failure must also leave the status word at FAILED. Any other return must be 0.
  if (rc == WMA_ERR_CONVERT_OPEN) {
    if (status != WMA_STATUS_FAILED) std::abort();
  } else if (rc != WMA_OK || (status != WMA_STATUS_FINISHED && status != WMA_STATUS_FAILED)) {
    std::abort();
  }
  return 0;
}
