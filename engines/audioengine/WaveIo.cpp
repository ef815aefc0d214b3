#include "WaveIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "EngineCodes.h"
#include "WaveFile.h"

namespace arl::engine {
namespace {

constexpr uint64_t kPageBytes = 4096;
constexpr uint64_t kCopyBufferBytes = 64 * 1024;  // a multiple of kPageBytes

void PutU32(uint8_t* at, uint64_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool PWriteAll(int fd, const void* data, std::size_t bytes, uint64_t offset) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (bytes > 0) {
    const ssize_t n = ::pwrite(fd, p, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= static_cast<std::size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

}  // namespace

SourceWave::~SourceWave() { Close(); }

void SourceWave::Close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool SourceWave::Read(uint64_t offset, void* buffer, std::size_t bytes) const {
  auto* p = static_cast<uint8_t*>(buffer);
  uint64_t at = dataOffset + offset;
  while (bytes > 0) {
    const ssize_t n = ::pread(fd, p, bytes, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= static_cast<std::size_t>(n);
    at += static_cast<uint64_t>(n);
  }
  return true;
}

int OpenSourceWave(const std::string& path, SourceWave& wave) {
  wave.Close();
  WaveDisplayHeader header;
  switch (ReadWaveDisplayHeader(path, header)) {
    case 0: break;
    case 101: return kCannotOpenFile;
    case 102: return kNotWaveFile;
    case 103:
    case 104: return kBadFmtChunk;
    case 105: return kBadDataChunk;
    default: return kFormatNotSupported;
  }
  if (header.format.formatTag != 1) return kNotPcm;
  if (header.format.samplesPerSec == 0) return kFormatNotSupported;
  if (header.format.blockAlign != header.format.channels * (header.format.bitsPerSample / 8)) {
    return kFormatNotSupported;
  }
  wave.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (wave.fd < 0) return kCannotOpenFile;
  struct stat st {};
  if (::fstat(wave.fd, &st) != 0) {
    wave.Close();
    return kCannotOpenFile;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  uint64_t bytes = header.dataSize;
  if (header.dataOffset > size) bytes = 0;
  else if (bytes > size - header.dataOffset) bytes = size - header.dataOffset;
  const uint32_t align = header.format.blockAlign;
  wave.path = path;
  wave.format = header.format;
  wave.dataOffset = header.dataOffset;
  wave.frames = static_cast<uint32_t>(bytes / align);
  wave.dataBytes = static_cast<uint64_t>(wave.frames) * align;
  return kOk;
}

WaveOut::~WaveOut() {
  if (fd_ >= 0) Discard();
}

namespace {
std::atomic<uint64_t> gDataLimit{0};
}  // namespace

uint64_t MaxWaveDataBytes(uint32_t blockAlign) {
  // RIFF size = header after its first 8 bytes + data + a pad byte for an odd size.
  uint64_t limit = 0xFFFFFFFFull - (kWaveHeaderBytes - 8) - 1;
  const uint64_t lowered = gDataLimit.load();
  if (lowered != 0 && lowered < limit) limit = lowered;
  return blockAlign == 0 ? limit : limit / blockAlign * blockAlign;
}

void SetWaveDataLimit(uint64_t bytes) { gDataLimit = bytes; }

bool WaveOut::Create(const std::string& path, const WaveFormat& format, bool atomic) {
  path_ = path;
  failed_ = false;
  dataBytes_ = 0;
  if (atomic) {
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = dir + "/." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) {
      writePath_ = name.data();
      ::fchmod(fd_, 0644);
    }
  } else {
    // An existing file is emptied first; one that is already empty (a name reserved for this
    // output) is left as it is, since emptying it again would make the file system flush the
    // whole new file when it is closed.
    writePath_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || (st.st_size != 0 && ::ftruncate(fd_, 0) != 0))) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  if (fd_ < 0) {
    failed_ = true;
    return false;
  }
  uint8_t header[kWaveHeaderBytes] = {};
  std::memcpy(header, "RIFF", 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutU32(header + 16, WaveFormat::kBytes);
  WaveFormat f = format;
  f.cbSize = 0;
  const auto block = f.Serialize();
  std::memcpy(header + 20, block.data(), block.size());
  std::memcpy(header + 38, "data", 4);
  PutU32(header + 4, kWaveHeaderBytes - 8);
  if (!PWriteAll(fd_, header, sizeof header, 0)) {
    failed_ = true;
    return false;
  }
  return true;
}

bool WaveOut::WriteAt(uint64_t at, const void* data, std::size_t bytes) {
  if (fd_ < 0 || failed_) return false;
  if (!PWriteAll(fd_, data, bytes, kWaveHeaderBytes + at)) {
    failed_ = true;
    return false;
  }
  return true;
}

bool WaveOut::Append(const void* data, std::size_t bytes) {
  if (!WriteAt(dataBytes_, data, bytes)) return false;
  dataBytes_ += bytes;
  return true;
}

bool WaveOut::CopyFrom(int from, uint64_t offset, uint64_t bytes, const std::function<bool(uint64_t)>& step) {
  if (!CopyAt(dataBytes_, from, offset, bytes, step)) return false;
  dataBytes_ += bytes;
  return true;
}

bool WaveOut::CopyAt(uint64_t at, int from, uint64_t offset, uint64_t bytes, const std::function<bool(uint64_t)>& step) {
  if (fd_ < 0 || failed_) return false;
  // Where source and output pages line up, large kernel copies keep up with a plain file copy.
  // Where they do not, the kernel copy writes every output page in two parts and is about a
  // third slower than reading into a small buffer and writing whole output pages. Progress and
  // cancel are looked at between chunks.
  constexpr uint64_t kChunk = uint64_t{kWaveBlockBytes} * 1024;  // about 64 MB
  const uint64_t target = kWaveHeaderBytes + at;
  bool kernelCopy = (offset - target) % kPageBytes == 0;
  uint64_t done = 0;
  std::vector<uint8_t> buffer;
  while (done < bytes) {
    if (failed_) return false;
    const std::size_t want = static_cast<std::size_t>(std::min(kChunk, bytes - done));
    if (kernelCopy) {
      loff_t in = static_cast<loff_t>(offset + done);
      loff_t out = static_cast<loff_t>(target + done);
      const ssize_t n = ::copy_file_range(from, &in, fd_, &out, want, 0);
      if (n > 0) {
        done += static_cast<uint64_t>(n);
        if (step && !step(done)) return false;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
        kernelCopy = false;
        continue;
      }
      failed_ = true;  // no space, file too large, or the source ended early
      return false;
    }
    // Copy through a buffer that stays in the processor's cache, in blocks that end on output
    // page boundaries.
    buffer.resize(kCopyBufferBytes);
    uint64_t chunkDone = 0;
    while (chunkDone < want) {
      const uint64_t pos = done + chunkDone;
      const uint64_t toBoundary = kCopyBufferBytes - (target + pos) % kCopyBufferBytes;
      const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(toBoundary, want - chunkDone));
      ssize_t got;
      do {
        got = ::pread(from, buffer.data(), n, static_cast<off_t>(offset + pos));
      } while (got < 0 && errno == EINTR);
      if (got != static_cast<ssize_t>(n)) {
        failed_ = true;
        return false;
      }
      if (!WriteAt(at + pos, buffer.data(), n)) return false;
      chunkDone += n;
    }
    done += want;
    if (step && !step(done)) return false;
  }
  return true;
}

bool WaveOut::WriteSizes() {
  if (fd_ < 0 || failed_) return false;
  uint8_t size[4];
  PutU32(size, kWaveHeaderBytes - 8 + dataBytes_);
  bool ok = PWriteAll(fd_, size, 4, 4);
  PutU32(size, dataBytes_);
  return ok && PWriteAll(fd_, size, 4, 42);
}

bool WaveOut::Finish(bool keepAfterFailure) {
  const bool failedBefore = failed_;
  if (fd_ < 0 || (failed_ && !keepAfterFailure)) {
    Discard();
    return false;
  }
  uint64_t total = dataBytes_;
  if (total % 2 != 0) {
    const uint8_t pad = 0;
    if (!PWriteAll(fd_, &pad, 1, kWaveHeaderBytes + total)) {
      Discard();
      return false;
    }
  }
  uint8_t size[4];
  PutU32(size, kWaveHeaderBytes - 8 + total + (total % 2));
  bool ok = PWriteAll(fd_, size, 4, 4);
  PutU32(size, total);
  ok = ok && PWriteAll(fd_, size, 4, 42);
  // A file written in place may have been longer before; cut what is past the new end.
  ok = ok && ::ftruncate(fd_, static_cast<off_t>(kWaveHeaderBytes + total + (total % 2))) == 0;
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  if (ok && writePath_ != path_) ok = MoveIntoPlace(writePath_, path_);
  if (!ok) {
    failed_ = true;
    ::unlink(writePath_.c_str());
    if (writePath_ != path_) RemoveIfEmpty(path_);
    return false;
  }
  return !failedBefore;
}

void WaveOut::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  failed_ = true;
  if (!writePath_.empty()) ::unlink(writePath_.c_str());
  if (writePath_ != path_) RemoveIfEmpty(path_);
  writePath_.clear();
}

bool MoveIntoPlace(const std::string& from, const std::string& to) {
  // Renaming over an existing file makes some file systems (ext4) start writing the whole moved
  // file out before the rename returns. A name reserved for this output (an empty file) is
  // therefore removed first and the rename made onto the free name; should a file have appeared
  // there meanwhile, the plain rename replaces it as it always did.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 && ::unlink(to.c_str()) == 0) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) return false;
#endif
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void RemoveIfEmpty(const std::string& path) {
  struct stat st {};
  if (!path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
    ::unlink(path.c_str());
  }
}

}  // namespace arl::engine
