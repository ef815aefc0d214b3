// The drives the CD engines see: every optical drive of the system (vendor and model in its
// description) followed by the image drives, one per CUE sheet of the disc-image folder (the
// setting "Disc Image Folder" of the "Configuration" group). A disc is read through libcdio;
// an image through its CUE/BIN driver, so an image is ripped exactly like a disc.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

typedef struct _CdIo CdIo_t;

namespace arl::cd {

inline constexpr const char* kImageFolderSetting = "Disc Image Folder";

struct DriveEntry {
  std::string device;       // device node, or the CUE sheet's path
  std::string description;  // "Vendor Model (/dev/sr0)" or "Disc image: name.cue"
  char letter = 0;
  bool image = false;
};

struct TrackEntry {
  bool audio = false;
  int32_t start = 0;   // frames from the start of the program area (LSN)
  int32_t length = 0;  // frames
};

struct Toc {
  std::vector<TrackEntry> tracks;  // in disc order, data tracks included
  int32_t leadOut = 0;             // LSN of the lead-out
};

// The disc-image folder from the settings (empty when none is set).
std::string ImageFolder();
// The CUE sheets of `folder`, sorted by name.
std::vector<std::string> CueSheetsIn(const std::string& folder);

// Scans the system's drives and the image folder; the list stays as it is until the next scan.
class DriveList {
 public:
  static DriveList& Instance();
  int Rescan();  // number of drives
  int Count();
  bool Get(int index, DriveEntry& out);

 private:
  std::mutex mutex_;
  std::vector<DriveEntry> drives_;
  bool scanned_ = false;
};

// Opens the disc of a drive (nullptr when there is none or it cannot be read).
CdIo_t* OpenDisc(const DriveEntry& drive);
// Reads the table of contents: 0, or 2 when there is no readable disc.
int ReadToc(const DriveEntry& drive, Toc& toc);
int ReadToc(CdIo_t* cdio, Toc& toc);

// CD-Text of the disc (track 0) or of one track (1-based position in the disc): title and
// performer, empty when the disc carries none.
struct CdTextEntry {
  std::string title;
  std::string performer;
};
std::vector<CdTextEntry> ReadCdText(const DriveEntry& drive);  // index 0: disc; i: track i

}  // namespace arl::cd
