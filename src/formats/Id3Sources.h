// Byte sources the ID3v2 reader works on: a memory block, or a window of an open file.
#pragma once

#include <cstdio>
#include <cstring>

#include "ID3v2.h"
#include "Riff.h"

namespace arl {

class Id3MemorySource final : public Id3ByteSource {
 public:
  Id3MemorySource(const uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}
  uint64_t Size() const override { return size_; }
  std::size_t ReadAt(uint64_t pos, void* buffer, std::size_t count) override {
    if (pos >= size_) return 0;
    const std::size_t n = count < size_ - pos ? count : static_cast<std::size_t>(size_ - pos);
    std::memcpy(buffer, data_ + pos, n);
    return n;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
};

// Bytes [base, base + length) of a file, clipped to the file's end.
class Id3FileSource final : public Id3ByteSource {
 public:
  Id3FileSource(std::FILE* file, uint64_t base, uint64_t length) : file_(file), base_(base) {
    const int64_t fileSize = RiffFileSize(file);
    const uint64_t avail = fileSize > 0 && static_cast<uint64_t>(fileSize) > base ? static_cast<uint64_t>(fileSize) - base : 0;
    size_ = length < avail ? length : avail;
  }
  uint64_t Size() const override { return size_; }
  std::size_t ReadAt(uint64_t pos, void* buffer, std::size_t count) override {
    if (pos >= size_) return 0;
    const uint64_t left = size_ - pos;
    const std::size_t n = count < left ? count : static_cast<std::size_t>(left);
    if (!RiffSeek(file_, base_ + pos)) return 0;
    return std::fread(buffer, 1, n, file_);
  }

 private:
  std::FILE* file_;
  uint64_t base_;
  uint64_t size_ = 0;
};

}  // namespace arl
