// Small file helpers shared by the tag writers: attribute clearing, whole-range copies and the
// safe replacement of a file by a fully written new one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace arl {

// Makes the file writable by its owner (the counterpart of clearing read-only/hidden/archive).
void ClearFileAttributes(const std::string& fileName);

// Reads exactly `count` bytes at `pos`; false on a short read or error.
bool ReadAt(std::FILE* file, uint64_t pos, void* buffer, std::size_t count);
// Writes exactly `count` bytes at `pos`.
bool WriteAt(std::FILE* file, uint64_t pos, const void* buffer, std::size_t count);
// Copies `count` bytes from `from` at `pos` to the current position of `to` (UINT64_MAX: to end).
bool CopyRange(std::FILE* from, uint64_t pos, uint64_t count, std::FILE* to);

// A new file "<target>~" that replaces `target` only when complete: Commit() flushes, syncs and
// renames it over the target (keeping the target's permission bits); destroying an uncommitted
// replacement removes the "~" file and leaves the target untouched.
class FileReplacement {
 public:
  explicit FileReplacement(std::string target);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool Open();  // creates "<target>~" (exclusive of nothing else: an old "~" file is replaced)
  std::FILE* file() const { return file_; }
  bool Commit();

 private:
  std::string target_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

}  // namespace arl
