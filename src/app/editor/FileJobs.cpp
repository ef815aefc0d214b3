/*
 * Copies, replaces and moves the editor's files with std::filesystem and stdio, and reports
 * failures as numeric codes. CopyFileBlocks carries the workspace copy and ReplaceFileSafely.
 * MoveFileReplacing, MakeEmpty and SetAside carry the edit, undo and redo rotations, which keep
 * all three temporary names present as files and, when a second move fails, move the first one
 * back.
 */
#include "FileJobs.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "TempFiles.h"

namespace arl::editor {

namespace fs = std::filesystem;

namespace {

// Closing through the unique_ptr deleter means every early return closes its stream.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

int CopyFileBlocks(const std::string& source, const std::string& destination, Job& job) {
  if (source == destination) {
    job.progress = 100;
    return 0;
  }
  std::error_code ec;
  if (!fs::exists(source, ec)) return 148;
  File in(std::fopen(source.c_str(), "rb"));
  if (!in) return 149;
  const bool existed = fs::exists(destination, ec);
  File out(std::fopen(destination.c_str(), "wb"));
  if (!out) return 150;
  // fail closes the output first, then deletes the destination only if this call created it. An
  // existing destination is left truncated.
  auto fail = [&](int code) {
    out.reset();
    if (!existed) fs::remove(destination, ec);
    return code;
  };
  const auto size = fs::file_size(source, ec);
  if (ec) return fail(151);
  std::vector<char> buffer;
  try {
    buffer.resize(kCopyBlockBytes);
  } catch (const std::bad_alloc&) {
    return fail(104);
  }
  uint64_t done = 0;
  while (done < size) {
    if (job.ShouldStop()) return fail(129);
    // Each block is kCopyBlockBytes or what remains, so a 100000-byte file goes as 65520 bytes,
    // then 34480.
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(kCopyBlockBytes, size - done));
    const std::size_t got = std::fread(buffer.data(), 1, want, in.get());
    // The size is known beforehand, so a short read counts as a failure and not as end of file.
    if (got != want) return fail(152);
    if (std::fwrite(buffer.data(), 1, got, out.get()) != got) return fail(153);
    done += got;
    // The loop only runs while done < size, so size is non-zero here. For the example above, 65520
    // × 100 / 100000 gives 65, then 100.
    job.progress = static_cast<int32_t>(done * 100 / size);
  }
  if (std::fflush(out.get()) != 0) return fail(153);
  // release hands the stream to fclose, so the deleter does not close it again. A close error
  // counts as a failed write.
  if (std::fclose(out.release()) != 0) return fail(153);
  job.progress = 100;
  return 0;
}

int ReplaceFileSafely(const std::string& source, const std::string& destination, Job& job) {
  if (source == destination) return 0;
  std::error_code ec;
  if (!fs::exists(source, ec)) return 148;
  fs::path target(destination);
  // The temporary copy is made in the destination's folder, so the final rename stays within one
  // file system.
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string folder = parent.string();
  const std::string partial = CreateTempFile(folder, kTempPrefixEditor);
  if (partial.empty()) return 150;
  // A failed or cancelled copy removes the partial file and leaves the destination untouched.
  const int code = CopyFileBlocks(source, partial, job);
  if (code != 0) {
    fs::remove(partial, ec);
    return code;
  }
  return ReplaceWithFinishedCopy(partial, destination);
}

int ReplaceWithFinishedCopy(const std::string& partial, const std::string& destination) {
  std::error_code ec;
  const fs::path target(destination);
  // Keep the permissions of the file being replaced.
  if (fs::exists(target, ec)) {
    const auto perms = fs::status(target, ec).permissions();
    if (!ec) fs::permissions(partial, perms, ec);
  } else {
    // A new destination gets read and write for its owner and read for group and others.
    fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, ec);
  }
  // The rename replaces the destination in one step. On error the partial copy is removed and the
  // destination is kept.
  fs::rename(partial, target, ec);
  if (ec) {
    fs::remove(partial, ec);
    return 153;
  }
  return 0;
}

bool MoveFileReplacing(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (!fs::exists(from, ec)) return false;
  // Renaming over an existing file makes some file systems (ext4) start writing the whole moved
  // file out before the rename returns. The workspace, undo and redo names are kept as empty
  // files while they hold nothing: such a file is removed first, so the move is a plain rename.
  const bool emptyTarget = fs::is_regular_file(fs::symlink_status(to, ec)) && fs::file_size(to, ec) == 0 && !ec;
  if (emptyTarget) fs::remove(to, ec);
  fs::rename(from, to, ec);
  if (!ec) return true;
  // Across volumes: copy, then delete the source.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    if (emptyTarget) MakeEmpty(to);  // the name is left as it was
    return false;
  }
  fs::remove(from, ec);
  return true;
}

void MakeEmpty(const std::string& path) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
}

unsigned long long FileSizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0ULL : static_cast<unsigned long long>(size);
}

std::function<void()> RemoveNameNow(const std::string& path) {
#if defined(__unix__) || defined(__APPLE__)
  // The file is opened read-only and then unlinked, and the returned closure closes the
  // descriptor. If the open or the unlink fails, the closure deletes by name instead.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    if (::unlink(path.c_str()) == 0) return [fd] { ::close(fd); };
    ::close(fd);
  }
#endif
  return [path] {
    std::error_code ec;
    fs::remove(path, ec);
  };
}

std::string SetAside(const std::string& path) {
  std::error_code ec;
  // Missing and empty files both have size 0; they are left in place and nothing is returned.
  if (FileSizeOf(path) == 0) return {};
  // Tries path.old0 through path.old999, skipping names that exist or cannot be checked. A failed
  // rename ends the search.
  for (unsigned k = 0; k < 1000; ++k) {
    const std::string aside = path + ".old" + std::to_string(k);
    if (fs::exists(aside, ec) || ec) continue;
    fs::rename(path, aside, ec);
    if (ec) break;
    MakeEmpty(path);
    return aside;
  }
  // When no free name was found or the rename failed, the file is truncated in place and nothing
  // is returned to delete.
  MakeEmpty(path);
  return {};
}

int CommitEditOutput(const std::string& workspace, const std::string& undo, const std::string& output,
                     std::string& discarded) {
  // After SetAside the undo name is an empty file, so MoveFileReplacing removes it and the next
  // move is a plain rename.
  discarded = SetAside(undo);
  // On failure the files are put back as they were, the undo file's content included.
  auto restoreUndo = [&] {
    // Moving the set-aside content back clears `discarded`, so after a restored failure the caller
    // has nothing to delete.
    if (!discarded.empty() && MoveFileReplacing(discarded, undo)) discarded.clear();
  };
  if (!MoveFileReplacing(workspace, undo)) {
    restoreUndo();
    return 177;
  }
  if (!MoveFileReplacing(output, workspace)) {
    // The workspace comes back from undo and undo is re-created empty before its old content is
    // put back.
    MoveFileReplacing(undo, workspace);
    MakeEmpty(undo);
    restoreUndo();
    return 137;
  }
  return 0;
}

int UndoFiles(const std::string& workspace, const std::string& undo, const std::string& redo) {
  // On success the undo name is left as an empty file. If the second move fails, the first is
  // reversed and redo is left empty.
  if (!MoveFileReplacing(workspace, redo)) return 133;
  if (!MoveFileReplacing(undo, workspace)) {
    MoveFileReplacing(redo, workspace);
    MakeEmpty(redo);
    return 178;
  }
  MakeEmpty(undo);
  return 0;
}

int RedoFiles(const std::string& workspace, const std::string& undo, const std::string& redo) {
  // This is the mirror of UndoFiles: on success redo is left empty, and on failure undo is.
  if (!MoveFileReplacing(workspace, undo)) return 133;
  if (!MoveFileReplacing(redo, workspace)) {
    MoveFileReplacing(undo, workspace);
    MakeEmpty(undo);
    return 179;
  }
  MakeEmpty(redo);
  return 0;
}

void RemoveFile(const std::string& path) {
  // An empty path is ignored, and a failed removal is dropped silently.
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace arl::editor
