/*
 * Positioned reads and writes, range copies and whole-file replacement for the tag writers.
 * FileReplacement writes into a "~" sibling of the target. Only Commit moves that sibling over the
 * target, after flushing and syncing it, so an interrupted write leaves the old file as it was.
 * Its destructor removes a sibling that was never committed.
 */
#include "FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <vector>

#include "Riff.h"

namespace arl {

void ClearFileAttributes(const std::string& fileName) {
  struct stat st {};
  // Only regular files that lack owner write permission are changed, and their other permission
  // bits are kept.
  if (::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
    ::chmod(fileName.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

bool ReadAt(std::FILE* file, uint64_t pos, void* buffer, std::size_t count) {
  return RiffSeek(file, pos) && std::fread(buffer, 1, count, file) == count;
}

bool WriteAt(std::FILE* file, uint64_t pos, const void* buffer, std::size_t count) {
  return RiffSeek(file, pos) && std::fwrite(buffer, 1, count, file) == count;
}

bool CopyRange(std::FILE* from, uint64_t pos, uint64_t count, std::FILE* to) {
  if (!RiffSeek(from, pos)) return false;
  std::vector<uint8_t> buffer(1u << 16);
  while (count > 0) {
    const std::size_t want = count < buffer.size() ? static_cast<std::size_t>(count) : buffer.size();
    const std::size_t got = std::fread(buffer.data(), 1, want, from);
    // A zero-byte read ends the copy. With the UINT64_MAX sentinel this is the expected end of
    // file and counts as success unless a read error occurred. With a finite count it means the
    // source was too short.
    if (got == 0) return count == std::numeric_limits<uint64_t>::max() && !std::ferror(from);
    if (std::fwrite(buffer.data(), 1, got, to) != got) return false;
    // The sentinel is never decremented, so it keeps meaning "until end of file".
    if (count != std::numeric_limits<uint64_t>::max()) count -= got;
  }
  return true;
}

FileReplacement::FileReplacement(std::string target) : target_(std::move(target)), temp_(target_ + "~") {}

FileReplacement::~FileReplacement() {
  if (file_) std::fclose(file_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool FileReplacement::Open() {
  struct stat st {};
  mode_t mode = 0644;
  // The new file takes the target's permission bits plus owner write, or 0644 when the target
  // cannot be stat'ed.
  if (::stat(target_.c_str(), &st) == 0) mode = static_cast<mode_t>((st.st_mode & 07777) | S_IWUSR);
  ::unlink(temp_.c_str());
  // Because any stale "~" file was removed first, O_EXCL makes sure the descriptor refers to a
  // file created here.
  const int fd = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    temp_.clear();  // not ours: never remove it
    return false;
  }
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "w+b");
  if (!file_) {
    ::close(fd);
    return false;
  }
  std::setvbuf(file_, nullptr, _IOFBF, kRiffIoBuffer);
  return true;
}

bool FileReplacement::Commit() {
  if (!file_) return false;
  bool ok = std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
  // The stream is closed even after a failed flush or sync; file_ is cleared so the destructor
  // cannot close it twice.
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  if (!ok) return false;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return false;
  committed_ = true;
  // Make the rename itself durable.
  std::string dir = target_;
  const auto slash = dir.find_last_of('/');
  // "dir/a.mp3" gives "dir", "/a.mp3" gives "/", and "a.mp3" gives ".".
  dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : dir.substr(0, slash));
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace arl
