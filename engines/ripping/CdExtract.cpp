#include "CdExtract.h"

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <system_error>
#include <vector>

#include "SettingsStore.h"
#include "WaveFile.h"

namespace arl::cd {

namespace {

// Paranoia's callback carries no user pointer; one extraction runs per thread.
thread_local int tl_readErrors = 0;

void ParanoiaCallback(long /*offset*/, paranoia_cb_mode_t mode) {
  if (mode == PARANOIA_CB_READERR || mode == PARANOIA_CB_SKIP) ++tl_readErrors;
}

// Sectors of an image's BIN that exist on disk (libcdio would read past a short BIN as silence
// or fail late; we refuse the region instead).
long AvailableImageSectors(const DriveEntry& drive) {
  std::filesystem::path bin(drive.device);
  bin.replace_extension(".bin");
  std::error_code ec;
  const auto size = std::filesystem::file_size(bin, ec);
  if (ec) {
    bin.replace_extension(".BIN");
    const auto upper = std::filesystem::file_size(bin, ec);
    if (ec) return 0;
    return static_cast<long>(upper / CDIO_CD_FRAMESIZE_RAW);
  }
  return static_cast<long>(size / CDIO_CD_FRAMESIZE_RAW);
}

class Reader {
 public:
  virtual ~Reader() = default;
  // One sector of 2352 bytes; false when it cannot be read.
  virtual bool Read(lsn_t sector, int16_t* out) = 0;
  // `count` sectors from `sector` on.
  virtual bool ReadMany(lsn_t sector, int count, int16_t* out) {
    for (int i = 0; i < count; ++i)
      if (!Read(sector + i, out + static_cast<std::size_t>(i) * (CDIO_CD_FRAMESIZE_RAW / 2))) return false;
    return true;
  }
};

class ParanoiaReader final : public Reader {
 public:
  ParanoiaReader(CdIo_t* cdio, lsn_t first) {
    drive_ = cdio_cddap_identify_cdio(cdio, CDDA_MESSAGE_FORGETIT, nullptr);
    if (!drive_ || cdio_cddap_open(drive_) != 0) return;
    drive_->bigendianp = 0;  // CD audio is little-endian on every drive and in every image
    paranoia_ = cdio_paranoia_init(drive_);
    if (!paranoia_) return;
    cdio_paranoia_modeset(paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    cdio_paranoia_seek(paranoia_, first, SEEK_SET);
    next_ = first;
  }
  ~ParanoiaReader() override {
    if (paranoia_) cdio_paranoia_free(paranoia_);
    if (drive_) cdio_cddap_close_no_free_cdio(drive_);  // the disc handle belongs to the caller
  }
  bool ok() const { return paranoia_ != nullptr; }
  bool Read(lsn_t sector, int16_t* out) override {
    if (sector != next_) {
      cdio_paranoia_seek(paranoia_, sector, SEEK_SET);
      next_ = sector;
    }
    const int before = tl_readErrors;
    const int16_t* data = cdio_paranoia_read_limited(paranoia_, ParanoiaCallback, 5);
    ++next_;
    if (!data || tl_readErrors != before) return false;
    std::copy(data, data + CDIO_CD_FRAMESIZE_RAW / 2, out);
    return true;
  }

 private:
  cdrom_drive_t* drive_ = nullptr;
  cdrom_paranoia_t* paranoia_ = nullptr;
  lsn_t next_ = 0;
};

class PlainReader final : public Reader {
 public:
  explicit PlainReader(CdIo_t* cdio) : cdio_(cdio) {}
  bool Read(lsn_t sector, int16_t* out) override {
    return cdio_read_audio_sector(cdio_, out, sector) == DRIVER_OP_SUCCESS;
  }
  bool ReadMany(lsn_t sector, int count, int16_t* out) override {
    return cdio_read_audio_sectors(cdio_, out, sector, static_cast<uint32_t>(count)) == DRIVER_OP_SUCCESS;
  }

 private:
  CdIo_t* cdio_;
};

// "Verify Image Reads" = "1" sends images through paranoia's verification as well.
bool VerifyImageReads() {
  return SettingsStore(kGroupConfiguration).ReadString(kVerifyImagesSetting, "0") == "1";
}

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

int ExtractTrack(const DriveEntry& drive, int position, const std::string& path, ExtractControl& control,
                 ReadMode mode) {
  control.percent = 0;
  CdIo_t* cdio = OpenDisc(drive);
  if (!cdio) return kRipNoDisc;
  struct Closer {
    CdIo_t* c;
    ~Closer() { cdio_destroy(c); }
  } closer{cdio};
  Toc toc;
  if (ReadToc(cdio, toc) != 0) return kRipNoDisc;
  if (position < 0 || position >= static_cast<int>(toc.tracks.size())) return kRipNoSuchTrack;
  const TrackEntry& track = toc.tracks[static_cast<std::size_t>(position)];
  if (!track.audio) return kRipNoSuchTrack;
  if (track.length <= 0) return kRipUnreadable;  // a track the disc (or a short image) has no sectors for

  const long available = drive.image ? AvailableImageSectors(drive) : -1;
  // A disc is read through paranoia's verification; an image file reads back the same bytes every
  // time, so its sectors are read straight through the image driver.
  std::unique_ptr<Reader> reader;
  if (mode == ReadMode::Secure && (!drive.image || VerifyImageReads())) {
    auto p = std::make_unique<ParanoiaReader>(cdio, track.start);
    if (p->ok()) reader = std::move(p);
  }
  if (!reader) reader = std::make_unique<PlainReader>(cdio);

  WaveWriteHandle out = CreateWaveFile(path, 44100, 16, 2);
  if (!out) {
    RemoveQuietly(path);
    return kRipCannotCreate;
  }
  auto fail = [&](int code) {
    FinishWaveFile(out);
    RemoveQuietly(path);
    control.percent = 0;
    return code;
  };

  constexpr int kBatch = 24;  // sectors per write: 56448 bytes
  std::vector<int16_t> buffer(static_cast<std::size_t>(kBatch) * CDIO_CD_FRAMESIZE_RAW / 2);
  const lsn_t end = track.start + track.length;
  for (lsn_t s = track.start; s < end;) {
    if (control.stop.load()) return fail(kRipCancelled);
    const int count = static_cast<int>(std::min<lsn_t>(kBatch, end - s));
    if (available >= 0 && s + count > available) return fail(kRipUnreadable);
    if (!reader->ReadMany(s, count, buffer.data())) return fail(kRipUnreadable);
    if (!WriteWaveData(out, buffer.data(), static_cast<uint32_t>(count * CDIO_CD_FRAMESIZE_RAW))) return fail(kRipWriteFailed);
    s += count;
    control.percent = static_cast<int>(static_cast<int64_t>(s - track.start) * 100 / track.length);
  }
  if (!FinishWaveFile(out)) {
    RemoveQuietly(path);
    return kRipWriteFailed;
  }
  control.percent = 100;
  return kRipFinished;
}

}  // namespace arl::cd
