/*
 * Writes audio tracks into a new BIN file and a CUE sheet beside it in a chosen folder. ImageFiles
 * reserves the first free "Burned CD <n>" name by creating the BIN exclusively under a ".part"
 * name. WriteTracks streams each track into it block by block, reporting progress and checking the
 * stop flag. WriteImage then closes the BIN and writes the sheet with each track's start sector to
 * its own ".part" file. It renames the BIN and then the CUE to their final names without replacing
 * anything, and the ImageFiles destructor deletes whatever was not fully placed.
 */
#include "ImageTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "CueSheet.h"
#include "DiskSpace.h"
#include "ResultCodes.h"

namespace arl::burn {

namespace fs = std::filesystem;

namespace {

// The image number is appended to this prefix, for example "Burned CD 3".
constexpr const char* kImageName = "Burned CD ";
constexpr std::size_t kBlockSectors = 111;  // about 256 KiB a write

// symlink_status examines the link itself, so a broken symbolic link counts as taken; a failed
// check gives an unknown status, which fs::exists treats as absent.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Moves `from` to `to` unless `to` exists; never replaces a file.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__)
  // RENAME_NOREPLACE makes the check and the move one atomic step; EINVAL or ENOSYS means the
  // kernel or file system lacks the flag, so the link method below is tried.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
#if defined(_WIN32)
  // The Windows C runtime's rename fails when the target exists instead of overwriting it.
  return std::rename(from.c_str(), to.c_str()) == 0;
#else
  // link fails with EEXIST if `to` exists, so the new name appears atomically; afterwards the
  // temporary name is dropped.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  // Only errors saying hard links are unsupported fall through; EEXIST and everything else count
  // as failure.
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOTSUP) return false;
  // A file system without hard links: the name is checked just before the move.
  return !Exists(to) && std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// A new image replaces nothing of the user's, so it is not forced to the disk: the write and
// close are checked (a full disk fails here) and the names are placed only after them.
bool CloseChecked(std::FILE*& f) {
  // fclose runs even when fflush failed, so the handle is always released; nulling it keeps
  // ~ImageFiles from closing it a second time.
  bool ok = std::fflush(f) == 0;
  ok = std::fclose(f) == 0 && ok;
  f = nullptr;
  return ok;
}

// The temporary files of one image; whatever is not handed over is removed.
struct ImageFiles {
  // base is the path without extension; binTemp and cueTemp name the ".part" files still owned,
  // and each is cleared once renamed.
  std::string base, binTemp, cueTemp;
  std::FILE* bin = nullptr;
  // Set between the two renames: the BIN already has its final name but the CUE does not, so the
  // destructor must delete the final BIN.
  bool binPlaced = false;

  ~ImageFiles() {
    if (bin) std::fclose(bin);
    if (!binTemp.empty()) std::remove(binTemp.c_str());
    if (!cueTemp.empty()) std::remove(cueTemp.c_str());
    if (binPlaced) std::remove((base + ".bin").c_str());
  }

  // Reserves the first free name: its BIN is created under the temporary name exclusively.
  bool Create(const std::string& folder) {
    // At most 99999 numbers are tried before giving up.
    for (int n = 1; n < 100000; ++n) {
      const std::string b = (fs::path(folder) / (kImageName + std::to_string(n))).string();
      // A number is skipped when any final file or the CUE temporary exists; the BIN temporary is
      // caught by the exclusive open below.
      if (Exists(b + ".cue") || Exists(b + ".bin") || Exists(b + ".cue.part")) continue;
      // The "x" mode fails if the file exists, so two burns racing for the same number cannot
      // share it.
      std::FILE* f = std::fopen((b + ".bin.part").c_str(), "wbx");
      if (!f) {
        // Another writer took this number between the check and the open; the next number is
        // tried.
        if (errno == EEXIST) continue;
        return false;
      }
      base = b;
      binTemp = b + ".bin.part";
      bin = f;
      return true;
    }
    return false;
  }
};

int WriteTracks(ImageFiles& files, const std::vector<TrackPlan>& tracks, BurnStatus& status,
                const std::atomic<bool>& stop) {
  std::vector<uint8_t> block(kBlockSectors * kSectorBytes);
  const auto count = static_cast<int32_t>(tracks.size());
  for (int32_t i = 0; i < count; ++i) {
    const TrackPlan& track = tracks[static_cast<std::size_t>(i)];
    TrackReader reader;
    if (!reader.Open(track)) return kBurnTrackNotWritten;
    // Each track restarts the progress at sector 0 of its planned sector count.
    status.Set(kStateRecording, i, 0, track.sectors);
    for (;;) {
      // The stop flag is read before every block, so a stop takes effect within one block write.
      if (stop.load()) return kCancelled;
      const int64_t n = reader.Read(block.data(), block.size());
      if (n < 0) return kBurnTrackNotWritten;
      if (n == 0) break;
      if (std::fwrite(block.data(), 1, static_cast<std::size_t>(n), files.bin) != static_cast<std::size_t>(n))
        return kBurnTrackNotWritten;
      // Progress is the reader's byte position in whole sectors.
      status.Progress(static_cast<int32_t>(reader.position() / kSectorBytes), track.sectors);
    }
  }
  return kBurnOk;
}

}  // namespace

int CheckImageFolder(const std::string& folder, uint64_t bytes) {
  std::error_code ec;
  // An empty or non-directory folder is reported as kBurnNoWriter, since the folder is the image
  // target's writer.
  if (folder.empty() || !fs::is_directory(folder, ec)) return kBurnNoWriter;
  const auto free = FreeDiskSpace(folder);
  // A 1 MiB margin is required beyond the image; when free space cannot be measured the check
  // passes.
  if (free && *free < bytes + (1u << 20)) return kBurnNoRoom;
  return kBurnOk;
}

int WriteImage(const std::string& folder, const std::vector<TrackPlan>& tracks, const DiscText& text,
               BurnStatus& status, const std::atomic<bool>& stop, std::string& cuePath) {
  status.Set(kStateOpening, 0);
  ImageFiles files;
  if (!files.Create(folder)) return kBurnTrackNotWritten;
  // On any failure or stop, returning destroys `files`, which removes the partial BIN.
  if (const int rc = WriteTracks(files, tracks, status, stop); rc != kBurnOk) return rc;

  // Finishing is reported as one step on the last track, completed by Progress(1, 1) below.
  status.Set(kStateFinishing, static_cast<int32_t>(tracks.size()) - 1, 0, 1);
  if (!CloseChecked(files.bin)) return kBurnTrackNotWritten;
  std::vector<CueTrack> cueTracks;
  int32_t start = 0;
  // Start sectors accumulate: tracks of 375 and 300 sectors start at 0 and 375.
  for (const TrackPlan& t : tracks) {
    cueTracks.push_back({start, t.title, t.performer});
    start += t.sectors;
  }
  // The sheet names the BIN by file name only, so it resolves relative to the sheet's own folder.
  const std::string name = fs::path(files.base).filename().string();
  const std::string sheet = BuildCueSheet(name + ".bin", text.title, text.performer, cueTracks);
  files.cueTemp = files.base + ".cue.part";
  // Opened exclusively: an existing ".cue.part" is someone else's and makes this fail.
  std::FILE* cue = std::fopen(files.cueTemp.c_str(), "wbx");
  if (!cue) {
    files.cueTemp.clear();  // not ours
    return kBurnTocNotWritten;
  }
  const bool written = std::fwrite(sheet.data(), 1, sheet.size(), cue) == sheet.size();
  // The close runs before the write result is tested, so the handle is closed on both paths.
  if (!CloseChecked(cue) || !written) return kBurnTocNotWritten;
  // Last stop check before any final name becomes visible.
  if (stop.load()) return kCancelled;
  // The BIN is placed first, so the CUE that makes the pair a disc never points to a missing BIN.
  if (!RenameNoReplace(files.binTemp, files.base + ".bin")) return kBurnTrackNotWritten;
  files.binTemp.clear();
  files.binPlaced = true;
  if (!RenameNoReplace(files.cueTemp, files.base + ".cue")) return kBurnTocNotWritten;
  files.cueTemp.clear();
  // Both files are placed, so the destructor has nothing left to delete.
  files.binPlaced = false;
  status.Progress(1, 1);
  cuePath = files.base + ".cue";
  return kBurnOk;
}

}  // namespace arl::burn
