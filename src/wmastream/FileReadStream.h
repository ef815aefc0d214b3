// FileReadStream: a read-only byte stream over one file, or over the files named in a list file
// (a path beginning with '@'), that the WMA reader's demuxer pulls its input from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wmastream {

class FileReadStream {
 public:
  // Why Open failed: the list file itself, or one of the files it names (or the single file).
  enum class OpenResult { kOk = 0, kListFileFailed = 2, kFileFailed = 10 };

  FileReadStream() = default;
  ~FileReadStream();
  FileReadStream(const FileReadStream&) = delete;
  FileReadStream& operator=(const FileReadStream&) = delete;

  OpenResult Open(const std::string& path);

  // Copies at most the bytes left before the end; returns the count (0 at the end), -1 on a read
  // error.
  int64_t Read(uint8_t* buffer, size_t size);

  // Moves the position (origin SEEK_SET, SEEK_CUR or SEEK_END; from the end the offset is added
  // to the size, as lseek does). A position before the start fails; one beyond the end is
  // clamped to the end. Returns the new position or -1.
  int64_t Seek(int64_t offset, int whence);

  int64_t Size() const { return size_; }
  int64_t Position() const { return position_; }

 private:
  // One stretch of the stream: `length` bytes of the file `fd` from `fileOffset` on.
  struct Segment {
    int fd = -1;
    int64_t fileOffset = 0;
    int64_t length = 0;
  };

  bool AddFile(const std::string& path, bool first);
  void Close();

  std::vector<Segment> segments_;
  int64_t firstSize_ = 0;
  int64_t size_ = 0;
  int64_t position_ = 0;
};

// List files name at most this many files, each line at most 260 characters.
inline constexpr size_t kMaxListedFiles = 4096;
inline constexpr size_t kMaxListLine = 260;

}  // namespace wmastream
