/*
 * Drives a real CD writer through libburn: counting writers, checking a grabbed drive and its
 * disc, and writing the planned tracks disc-at-once with CD-Text. The library calls of all three
 * run under one mutex, and Writer grabs a drive and releases it when it goes out of scope. Each
 * track reaches the library as a burn_source whose callbacks read a TrackReader, and WriteDisc
 * polls the drive, relaying its progress into BurnStatus and turning a raised stop into a cancel.
 */
#include "DiscTarget.h"

#include <libburn/libburn.h>

// The library declares its C interface inside a namespace of its own when compiled as C++.
using namespace ::burn;  // NOLINT

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "BurnTarget.h"
#include "CueSheet.h"
#include "ResultCodes.h"

namespace arl::burn {

namespace {

std::mutex gLibraryMutex;  // libburn's drive scan and grab are not for two threads at once
// Every refusal here goes into the failure text GetExceptionString returns.
void Fail(const std::string& text) { SetBurnFailure(text); }

// The scan may run on in the library's own thread: it is asked again until it has finished,
// since it writes into `infos` and `count` until then.
bool ScanDrives(burn_drive_info** infos, unsigned int* count) {
  int rc = 0;
  while ((rc = burn_drive_scan(infos, count)) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // A negative result from the scan means failure and gives false.
  return rc > 0;
}

// The library's calls take non-const char pointers; literals and std::string data are passed
// through this cast.
char* Text(const char* s) { return const_cast<char*>(s); }

bool Library() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    // A failed initialization is kept: later calls return false without trying again.
    ready = burn_initialize() == 1;
    // Messages are fetched by the engine, never printed by the library.
    if (ready) burn_msgs_set_severities(Text("ALL"), Text("NEVER"), Text("libburn: "));
  });
  return ready;
}

// The library's most severe queued message, for the failure text.
void TakeLibraryMessage() {
  int code = 0, os = 0;
  char text[BURN_MSGS_MESSAGE_LEN] = {}, severity[80] = {};
  // Drains the queue of messages at FAILURE severity or above, keeping the last text.
  std::string last;
  while (burn_msgs_obtain(Text("FAILURE"), &code, text, &os, severity) == 1) last = text;
  if (!last.empty()) Fail(last);
}

// Speed codes 1 and 2 (single and double speed) in kB/s; 0 and any other code give 0.
int KbPerSecond(int32_t speed) {
  switch (speed) {
    case 1: return 177;
    case 2: return 353;
    default: return 0;  // the fastest the writer and disc allow
  }
}

// One grabbed writer, released on destruction.
class Writer {
 public:
  ~Writer() {
    if (drive_) burn_drive_release(drive_, 0);
    if (info_) burn_drive_info_free(info_);
  }
  int Grab(const std::string& address) {
    if (!Library()) return kBurnEngine;
    std::string adr = address;
    // An empty address takes the first drive that reports CD-R writing.
    if (adr.empty()) adr = FirstWriter();
    char converted[BURN_DRIVE_ADR_LEN] = {};
    // An address too long for the library's buffer, or one it cannot convert, counts as no writer.
    if (adr.empty() || adr.size() >= BURN_DRIVE_ADR_LEN ||
        burn_drive_convert_fs_adr(Text(adr.c_str()), converted) <= 0) {
      Fail("No CD writer found" + (address.empty() ? std::string() : " at " + address));
      return kBurnNoWriter;
    }
    // A grab that fails is reported as not ready, with the library's last failure message as text.
    if (burn_drive_scan_and_grab(&info_, converted, 1) != 1 || !info_) {
      TakeLibraryMessage();
      return kBurnNotReady;
    }
    drive_ = info_[0].drive;
    return kBurnOk;
  }
  burn_drive* drive() const { return drive_; }

  static std::string FirstWriter() {
    burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    std::string adr;
    if (!ScanDrives(&infos, &count)) return adr;
    for (unsigned int i = 0; i < count && adr.empty(); ++i) {
      char buf[BURN_DRIVE_ADR_LEN] = {};
      if (infos[i].write_cdr && burn_drive_get_adr(&infos[i], buf) > 0) adr = buf;
    }
    burn_drive_info_free(infos);
    return adr;
  }

 private:
  burn_drive_info* info_ = nullptr;
  burn_drive* drive_ = nullptr;
};

int CheckGrabbed(burn_drive* d, int32_t speed, int64_t sectors) {
  if (burn_drive_get_drive_role(d) != 1) {
    Fail("The drive cannot write audio CDs");
    return kBurnNoAudioWriting;
  }
  burn_disc_status state = burn_disc_get_status(d);
  // Waits up to 100 times 100 ms, about ten seconds, for a disc that is still settling.
  for (int i = 0; i < 100 && (state == BURN_DISC_UNREADY || state == BURN_DISC_UNGRABBED); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state = burn_disc_get_status(d);
  }
  switch (state) {
    case BURN_DISC_BLANK: break;
    case BURN_DISC_EMPTY: Fail("No disc in the writer"); return kBurnNoDisc;
    case BURN_DISC_UNREADY:
    case BURN_DISC_UNGRABBED: Fail("The writer is not ready"); return kBurnNotReady;
    case BURN_DISC_UNSUITABLE: Fail("The disc cannot be written"); return kBurnDiscUnreadable;
    default: Fail("The disc is not blank"); return kBurnNotBlank;
  }
  int profile = 0;
  char name[80] = {};
  // Only profiles 0x09 and 0x0a pass, the two the message names CD-R and CD-RW.
  if (burn_disc_get_profile(d, &profile, name) != 1 || (profile != 0x09 && profile != 0x0a)) {
    Fail(std::string("Not a CD-R or CD-RW: ") + name);
    return kBurnDiscUnreadable;
  }
  const int wanted = KbPerSecond(speed);
  const int slowest = burn_drive_get_min_write_speed(d);
  // Five percent of slack: asking for 177 refuses a writer whose slowest speed is 186 or more,
  // since 177 + 177 / 20 = 185.
  if (wanted > 0 && slowest > wanted + wanted / 20) {
    Fail("The writer cannot write this slowly");
    return kBurnSpeed;
  }
  if (sectors > 0) {
    burn_write_opts* opts = burn_write_opts_new(d);
    // A reported space of 0 or less skips the room test below.
    const off_t room = burn_disc_available_space(d, opts);
    burn_write_opts_free(opts);
    // The space is counted in 2048-byte blocks; audio sectors are blocks too.
    if (room > 0 && room / 2048 < sectors) {
      Fail("The tracks do not fit on the disc");
      return kBurnNoRoom;
    }
  }
  return kBurnOk;
}

// A track's sectors as libburn reads them: one sector a call.
struct SourceData {
  TrackReader reader;
  // Set by the library through set_size; once positive it replaces the reader's own total.
  off_t fixedSize = 0;
};

int SourceRead(burn_source* source, unsigned char* buffer, int size) {
  auto* data = static_cast<SourceData*>(source->data);
  const int64_t n = data->reader.Read(buffer, static_cast<std::size_t>(size));
  // The reader's 0 at the end of the track passes through; any read failure becomes -1.
  return n < 0 ? -1 : static_cast<int>(n);
}
off_t SourceSize(burn_source* source) {
  auto* data = static_cast<SourceData*>(source->data);
  return data->fixedSize > 0 ? data->fixedSize : static_cast<off_t>(data->reader.total());
}
int SourceSetSize(burn_source* source, off_t size) {
  static_cast<SourceData*>(source->data)->fixedSize = size;
  return 1;
}
void SourceFree(burn_source* source) { delete static_cast<SourceData*>(source->data); }

// The reader data is freed by the unique_ptr if opening or the allocation fails; once released it
// belongs to the source and SourceFree deletes it. The source starts with one reference, the
// caller's.
burn_source* NewSource(const TrackPlan& plan) {
  auto data = std::make_unique<SourceData>();
  if (!data->reader.Open(plan)) return nullptr;
  auto* source = static_cast<burn_source*>(std::calloc(1, sizeof(burn_source)));
  if (!source) return nullptr;
  source->refcount = 1;
  source->read = SourceRead;
  source->get_size = SourceSize;
  source->set_size = SourceSetSize;
  source->free_data = SourceFree;
  source->data = data.release();
  return source;
}

void SetText(burn_session* s, burn_track* t, const char* field, const std::string& utf8) {
  std::string text = CdText(utf8);
  auto* payload = reinterpret_cast<unsigned char*>(text.data());
  // The length counts the terminating zero byte.
  const int length = static_cast<int>(text.size()) + 1;
  if (t) burn_track_set_cdtext(t, 0, 0, Text(field), payload, length, 0);
  else burn_session_set_cdtext(s, 0, 0, Text(field), payload, length, 0);
}

// CD-Text in ISO-8859-1, English; left out when the texts do not fit the lead-in.
void AddCdText(burn_session* s, const std::vector<burn_track*>& tracks, const std::vector<TrackPlan>& plans,
               const DiscText& text) {
  bool any = !text.title.empty() || !text.performer.empty();
  for (const TrackPlan& p : plans) any = any || !p.title.empty() || !p.performer.empty();
  // Without any title or performer the disc gets no CD-Text at all.
  if (!any) return;
  int charCodes[8] = {0x00, 0, 0, 0, 0, 0, 0, 0}, copy[8] = {0}, langs[8] = {0x09, 0, 0, 0, 0, 0, 0, 0};
  burn_session_set_cdtext_par(s, charCodes, copy, langs, 0);
  SetText(s, nullptr, "TITLE", text.title);
  SetText(s, nullptr, "PERFORMER", text.performer);
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    SetText(s, tracks[i], "TITLE", plans[i].title);
    SetText(s, tracks[i], "PERFORMER", plans[i].performer);
  }
  unsigned char* packs = nullptr;
  int count = 0;
  // The packs are built only as a trial: if they cannot be made, every CD-Text field is dropped
  // and the disc is written without it.
  if (burn_cdtext_from_session(s, &packs, &count, 0) <= 0) {
    burn_session_dispose_cdtext(s, -1);
    for (burn_track* t : tracks) burn_track_dispose_cdtext(t, -1);
  }
  std::free(packs);
}

struct DiscDeleter {
  void operator()(burn_disc* d) const { burn_disc_free(d); }
};
struct OptsDeleter {
  void operator()(burn_write_opts* o) const { burn_write_opts_free(o); }
};
// Our own references to the tracks the session holds.
struct TrackRefs {
  std::vector<burn_track*> tracks;
  TrackRefs() = default;
  TrackRefs(const TrackRefs&) = delete;
  TrackRefs& operator=(const TrackRefs&) = delete;
  ~TrackRefs() {
    for (burn_track* t : tracks) burn_track_free(t);
  }
};

}  // namespace

int CountDiscWriters() {
  // While a burn holds the library the last count stands (the burning writer is one of them).
  static std::atomic<int> lastCount{0};
  // Before any scan has finished, the stored count is 0.
  std::unique_lock lock(gLibraryMutex, std::try_to_lock);
  if (!lock.owns_lock()) return lastCount.load();
  if (!Library()) return 0;
  burn_drive_info* infos = nullptr;
  unsigned int count = 0;
  if (!ScanDrives(&infos, &count)) return 0;
  int writers = 0;
  for (unsigned int i = 0; i < count; ++i) writers += infos[i].write_cdr ? 1 : 0;
  burn_drive_info_free(infos);
  lastCount = writers;
  return writers;
}

int CheckDisc(const std::string& address, int32_t speed, int64_t sectors) {
  // The writer is grabbed, checked and released within the lock.
  std::lock_guard lock(gLibraryMutex);
  Writer writer;
  if (const int rc = writer.Grab(address); rc != kBurnOk) return rc;
  return CheckGrabbed(writer.drive(), speed, sectors);
}

int WriteDisc(const std::string& address, int32_t speed, const std::vector<TrackPlan>& tracks, const DiscText& text,
              BurnStatus& status, const std::atomic<bool>& stop) {
  // The lock is held for the whole burn, so CheckDisc waits and CountDiscWriters returns its
  // stored count meanwhile.
  std::lock_guard lock(gLibraryMutex);
  status.Set(kStateOpening, 0);
  Writer writer;
  int64_t sectors = 0;
  for (const TrackPlan& t : tracks) sectors += t.sectors;
  // Any refusal of the re-check is reported as an engine failure; the failure text keeps the
  // specific reason.
  if (writer.Grab(address) != kBurnOk || CheckGrabbed(writer.drive(), speed, sectors + 150) != kBurnOk)
    return kBurnEngine;
  burn_drive* d = writer.drive();
  std::unique_ptr<burn_write_opts, OptsDeleter> opts(burn_write_opts_new(d));
  std::unique_ptr<burn_disc, DiscDeleter> disc(burn_disc_create());
  burn_session* session = burn_session_create();
  if (!opts || !disc || !session) return kBurnEngine;
  burn_write_opts_set_write_type(opts.get(), BURN_WRITE_SAO, BURN_BLOCK_SAO);
  burn_write_opts_set_perform_opc(opts.get(), 0);
  burn_write_opts_set_underrun_proof(opts.get(), 1);
  burn_write_opts_set_simulate(opts.get(), 0);
  burn_write_opts_set_multi(opts.get(), 0);
  burn_disc_add_session(disc.get(), session, BURN_POS_END);
  burn_session_free(session);  // the disc holds it now
  TrackRefs refs;
  std::vector<burn_track*>& added = refs.tracks;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    status.Set(kStateTrackInfo, static_cast<int32_t>(i));
    burn_track* t = burn_track_create();
    burn_source* source = t ? NewSource(tracks[i]) : nullptr;
    if (!source) {
      if (t) burn_track_free(t);
      return kBurnTrackNotWritten;
    }
    burn_track_define_data(t, 0, 0, 1, BURN_AUDIO);
    burn_track_set_source(t, source);
    burn_source_free(source);
    burn_session_add_track(session, t, BURN_POS_END);
    added.push_back(t);
  }
  AddCdText(session, added, tracks, text);
  char reasons[BURN_REASONS_LEN] = {};
  // The library's reasons for refusing the job become the failure text.
  if (burn_precheck_write(opts.get(), disc.get(), reasons, 1) <= 0) {
    Fail(reasons);
    return kBurnEngine;
  }
  burn_drive_set_speed(d, 0, KbPerSecond(speed));
  burn_disc_write(opts.get(), disc.get());
  // The write runs on the library's side; waiting out the spawning state keeps the poll below from
  // starting before the drive is busy.
  while (burn_drive_get_status(d, nullptr) == BURN_DRIVE_SPAWNING)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  bool cancelled = false;
  burn_progress p{};
  for (burn_drive_status s; (s = burn_drive_get_status(d, &p)) != BURN_DRIVE_IDLE;) {
    // The cancel is sent once; the loop keeps polling until the drive is idle.
    if (stop.load() && !cancelled) {
      burn_drive_cancel(d);
      cancelled = true;
    }
    // Writing shows as recording with its sector progress; every other busy state shows as
    // finishing the disc, with a total of at least 1.
    if (s == BURN_DRIVE_WRITING) status.Set(kStateRecording, p.track, p.sector, p.sectors);
    else status.Set(kStateFinishing, p.track, p.sector, p.sectors > 0 ? p.sectors : 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  TakeLibraryMessage();
  if (cancelled) return kCancelled;
  // A failure reported at the last track or beyond counts as the table of contents; with 3 tracks,
  // p.track 2 gives 3 >= 3.
  if (!burn_drive_wrote_well(d)) return p.track + 1 >= static_cast<int>(tracks.size()) ? kBurnTocNotWritten : kBurnTrackNotWritten;
  return kBurnOk;
}

}  // namespace arl::burn
