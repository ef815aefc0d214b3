/*
 * Builds and keeps the list of drives the CD engines use. libcdio's optical devices come first,
 * then one image drive per CUE sheet in the configured folder, and letters are handed out in that
 * order. The DriveList singleton scans lazily on the first Count and swaps in a new list under its
 * mutex. OpenDisc picks libcdio's CUE driver or the device driver for a drive; ReadToc and
 * ReadCdText read through that handle and close it when done.
 */
#include "CdDrives.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "SettingsStore.h"

namespace arl::cd {

namespace fs = std::filesystem;

std::string ImageFolder() {
  SettingsStore store(kGroupConfiguration);
  return store.ReadString(kImageFolderSetting, "");
}

std::vector<std::string> CueSheetsIn(const std::string& folder) {
  std::vector<std::string> sheets;
  if (folder.empty()) return sheets;
  std::error_code ec;
  // Uses the error_code overloads, so an unreadable folder or entry ends the scan quietly instead
  // of throwing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    // The extension is lowercased, so ".CUE" and ".Cue" also match.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".cue" && it->is_regular_file(ec)) sheets.push_back(it->path().string());
  }
  // Sorting gives image drives a stable order, and with it stable letters, from one scan to the
  // next.
  std::sort(sheets.begin(), sheets.end());
  return sheets;
}

namespace {

// Index 0 is 'D' and index 22 is 'Z'; index 23 and later all get '#'.
char LetterFor(std::size_t index) {
  // Drives are lettered from D on as a desktop would; beyond Z they share '#'.
  return index < 23 ? static_cast<char>('D' + index) : '#';
}

std::string Trimmed(const char* text) {
  std::string s(text);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

std::vector<DriveEntry> ScanOpticalDrives() {
  std::vector<DriveEntry> drives;
  char** devices = cdio_get_devices(DRIVER_DEVICE);
  if (!devices) return drives;
  for (char** d = devices; *d; ++d) {
    DriveEntry e;
    e.device = *d;
    std::string description;
    // A drive that cannot be opened, or has no hardware info, is still listed, with its device
    // path as its description.
    if (CdIo_t* cdio = cdio_open(*d, DRIVER_DEVICE)) {
      cdio_hwinfo_t hw{};
      if (cdio_get_hwinfo(cdio, &hw)) {
        description = Trimmed(hw.psz_vendor);
        const std::string model = Trimmed(hw.psz_model);
        if (!model.empty()) description += (description.empty() ? "" : " ") + model;
      }
      cdio_destroy(cdio);
    }
    e.description = description.empty() ? e.device : description + " (" + e.device + ")";
    drives.push_back(std::move(e));
  }
  cdio_free_device_list(devices);
  return drives;
}

}  // namespace

DriveList& DriveList::Instance() {
  static DriveList list;
  return list;
}

int DriveList::Rescan() {
  // Set before any libcdio call of the scan, so lesser log messages are not printed.
  cdio_loglevel_default = CDIO_LOG_ERROR;  // no notes about short pregaps on standard error
  // The scan runs without the lock held, and the lock is taken only to swap in the finished list.
  std::vector<DriveEntry> drives = ScanOpticalDrives();
  for (const std::string& cue : CueSheetsIn(ImageFolder())) {
    DriveEntry e;
    e.device = cue;
    e.image = true;
    e.description = "Disc image: " + fs::path(cue).filename().string();
    drives.push_back(std::move(e));
  }
  // Letters are given after images are appended, so images always letter after every optical
  // drive.
  for (std::size_t i = 0; i < drives.size(); ++i) drives[i].letter = LetterFor(i);
  std::lock_guard lock(mutex_);
  drives_ = std::move(drives);
  scanned_ = true;
  return static_cast<int>(drives_.size());
}

int DriveList::Count() {
  {
    // The lock is released before Rescan, which takes the same non-recursive mutex.
    std::lock_guard lock(mutex_);
    if (scanned_) return static_cast<int>(drives_.size());
  }
  return Rescan();
}

bool DriveList::Get(int index, DriveEntry& out) {
  if (Count() <= index || index < 0) return false;
  std::lock_guard lock(mutex_);
  // Checked again under the lock, since a Rescan on another thread may have shortened the list
  // after Count.
  if (index >= static_cast<int>(drives_.size())) return false;
  out = drives_[static_cast<std::size_t>(index)];
  return true;
}

CdIo_t* OpenDisc(const DriveEntry& drive) {
  if (drive.image) {
    // libcdio reads the BIN that shares the sheet's base name.
    std::error_code ec;
    // Checking for the sheet first returns nullptr for a sheet removed since the scan.
    if (!fs::is_regular_file(drive.device, ec)) return nullptr;
    return cdio_open_cue(drive.device.c_str());
  }
  return cdio_open(drive.device.c_str(), DRIVER_DEVICE);
}

int ReadToc(CdIo_t* cdio, Toc& toc) {
  // Cleared first, so on any failure the caller gets an empty table rather than stale tracks.
  toc = Toc{};
  if (!cdio) return 2;
  const track_t first = cdio_get_first_track_num(cdio);
  const track_t count = cdio_get_num_tracks(cdio);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK) return 2;
  const lsn_t leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
  for (track_t i = 0; i < count; ++i) {
    const track_t t = static_cast<track_t>(first + i);
    TrackEntry e;
    e.audio = cdio_get_track_format(cdio, t) == TRACK_FORMAT_AUDIO;
    e.start = cdio_get_track_lsn(cdio, t);
    // A track's length runs to the next track's start, and the last track runs to the lead-out.
    // For example, starts of 0 and 15000 give a first track of 15000 frames.
    const lsn_t next = (i + 1 < count) ? cdio_get_track_lsn(cdio, static_cast<track_t>(t + 1)) : leadOut;
    // A next start that is not past this one gives length 0, which ExtractTrack reports as
    // unreadable.
    e.length = next > e.start ? next - e.start : 0;
    toc.tracks.push_back(e);
  }
  toc.leadOut = leadOut;
  return 0;
}

// Opens and closes its own handle; a null handle makes the other overload return 2.
int ReadToc(const DriveEntry& drive, Toc& toc) {
  CdIo_t* cdio = OpenDisc(drive);
  const int rc = ReadToc(cdio, toc);
  if (cdio) cdio_destroy(cdio);
  return rc;
}

std::vector<CdTextEntry> ReadCdText(const DriveEntry& drive) {
  std::vector<CdTextEntry> out;
  CdIo_t* cdio = OpenDisc(drive);
  if (!cdio) return out;
  if (cdtext_t* text = cdio_get_cdtext(cdio)) {
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    auto field = [&](cdtext_field_t f, track_t t) {
      const char* v = cdtext_get_const(text, f, t);
      // A missing field becomes an empty string, so every entry has both texts.
      return std::string(v ? v : "");
    };
    // Entry 0 holds the disc's own title and performer, read as track 0, and entries 1 onward
    // follow the disc's tracks.
    out.push_back({field(CDTEXT_FIELD_TITLE, 0), field(CDTEXT_FIELD_PERFORMER, 0)});
    for (track_t i = 0; count != CDIO_INVALID_TRACK && i < count; ++i) {
      const auto t = static_cast<track_t>(first + i);
      out.push_back({field(CDTEXT_FIELD_TITLE, t), field(CDTEXT_FIELD_PERFORMER, t)});
    }
    bool any = false;
    for (const auto& e : out) any = any || !e.title.empty() || !e.performer.empty();
    // A disc whose CD-Text has only empty fields gives an empty result, the same as having none.
    if (!any) out.clear();
  }
  cdio_destroy(cdio);
  return out;
}

}  // namespace arl::cd
