/*
 * A read-only stream over one file, or over the files named in a list file whose path starts with
 * '@'. Open builds segments, each a descriptor with a file offset and length, whose lengths sum to
 * the stream size. Read maps the current position onto them with pread, and Seek only moves that
 * position. Open first calls Close, which closes every descriptor and zeroes the sizes, so a
 * stream can be reopened.
 */
#include "FileReadStream.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wmastream {

FileReadStream::~FileReadStream() { Close(); }

void FileReadStream::Close() {
  for (const Segment& s : segments_) {
    if (s.fd >= 0) ::close(s.fd);
  }
  segments_.clear();
  size_ = 0;
  position_ = 0;
  firstSize_ = 0;
}

bool FileReadStream::AddFile(const std::string& path, bool first) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Only regular files are accepted; a directory or device fails the open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  Segment seg;
  seg.fd = fd;
  if (first) {
    firstSize_ = st.st_size;
    seg.length = st.st_size;
  } else {
    // Every further file repeats the first file's bytes at its start; only the rest is new.
    seg.fileOffset = firstSize_;
    // A first file of 1,000 bytes and a second of 1,500 give the second a 500-byte segment at
    // offset 1,000; a second file no longer than the first adds nothing.
    seg.length = st.st_size > firstSize_ ? st.st_size - firstSize_ : 0;
  }
  segments_.push_back(seg);
  size_ += seg.length;
  return true;
}

FileReadStream::OpenResult FileReadStream::Open(const std::string& path) {
  Close();
  if (path.empty()) return OpenResult::kFileFailed;
  if (path[0] != '@') {
    return AddFile(path, true) ? OpenResult::kOk : OpenResult::kFileFailed;
  }

  FILE* list = std::fopen(path.c_str() + 1, "rbe");
  if (list == nullptr) return OpenResult::kListFileFailed;
  std::vector<std::string> names;
  std::string line;
  bool tooLong = false;
  int c = 0;
  while ((c = std::fgetc(list)) != EOF) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // An overlong line stops the reading and makes the whole list fail; blank lines are skipped.
      if (tooLong) break;
      if (!line.empty()) names.push_back(line);
      line.clear();
      // Reading stops one name past the limit, and the check below then fails the list.
      if (names.size() > kMaxListedFiles) break;
      continue;
    }
    if (line.size() >= kMaxListLine) {
      tooLong = true;
      continue;
    }
    line.push_back(static_cast<char>(c));
  }
  const bool readError = std::ferror(list) != 0;
  std::fclose(list);
  if (!tooLong && !line.empty()) {
    if (line.back() == '\r') line.pop_back();
    if (!line.empty()) names.push_back(line);
  }
  if (readError || tooLong || names.empty() || names.size() > kMaxListedFiles) {
    return OpenResult::kListFileFailed;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    // The first name is the base the others are cut against; any failure closes every file opened
    // so far.
    if (!AddFile(names[i], i == 0)) {
      Close();
      return OpenResult::kFileFailed;
    }
  }
  return OpenResult::kOk;
}

int64_t FileReadStream::Read(uint8_t* buffer, size_t size) {
  int64_t done = 0;
  // Each call sums segment lengths from the start to find where the position falls.
  int64_t segStart = 0;
  for (const Segment& seg : segments_) {
    if (static_cast<int64_t>(size) == done) break;
    const int64_t segEnd = segStart + seg.length;
    if (position_ < segEnd) {
      int64_t within = position_ - segStart;
      while (within < seg.length && static_cast<int64_t>(size) > done) {
        const int64_t want = std::min(seg.length - within, static_cast<int64_t>(size) - done);
        const ssize_t got = ::pread(seg.fd, buffer + done, static_cast<size_t>(want),
                                    static_cast<off_t>(seg.fileOffset + within));
        if (got < 0) {
          if (errno == EINTR) continue;
          // Bytes already copied are reported before the error; -1 comes only when nothing was
          // read.
          return done > 0 ? done : -1;
        }
        if (got == 0) return done;  // the file shrank under us: stop at what is there
        done += got;
        within += got;
        position_ += got;
      }
    }
    segStart = segEnd;
  }
  return done;
}

int64_t FileReadStream::Seek(int64_t offset, int whence) {
  int64_t base = 0;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = position_; break;
    case SEEK_END: base = size_; break;
    default: return -1;
  }
  // Only a positive offset can overflow, since base is never negative.
  if ((offset > 0 && base > INT64_MAX - offset)) return -1;
  const int64_t target = base + offset;
  if (target < 0) return -1;
  // With size 500, Seek(10, SEEK_END) returns 500.
  position_ = target > size_ ? size_ : target;
  return position_;
}

}  // namespace wmastream
