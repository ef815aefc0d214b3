// The edit operations: each checks its arguments at once (so the caller gets a code without a
// process), then builds the output as a list of pieces and writes it on a worker.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioEngine.h"
#include "DiskSpace.h"
#include "EditProcess.h"
#include "EngineCodes.h"
#include "EngineState.h"
#include "TempFiles.h"
#include "WaveIo.h"

namespace arl::engine {
namespace {

using SourcePtr = std::shared_ptr<SourceWave>;

// One stretch of the output's data: source bytes taken as they are, silence, source bytes with one
// channel silenced, or source bytes converted to the output's format. A plan's pieces are laid one
// after another, so each piece starts at the sum of the output sizes of the pieces before it.
struct Piece {
  enum Kind { Copy, Fill, MuteChannel, Convert } kind = Copy;
  SourcePtr source;      // Copy, MuteChannel, Convert
  uint64_t offset = 0;   // byte offset in the source's data
  uint64_t bytes = 0;    // source bytes (Fill: output bytes)
  int channel = 0;       // MuteChannel: 0 left, 1 right
};

struct OutputPlan {
  std::string path;
  bool inPlace = false;  // the worked file is replaced (still written beside it first)
  bool atomic = true;    // written beside `path` and renamed; false: straight into `path`
  WaveFormat format;
  std::vector<Piece> pieces;
};

bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

// Folder of a path, for the free-space query: "a/b.wav" gives "a", "/b.wav" gives "/", and a bare
// name gives ".".
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Refused while playback is going on. On success `source` holds the opened file as a shared
// pointer, so the pieces and the worker can keep it alive after the caller returns.
int OpenWorked(const char* file, SourcePtr& source) {
  if (!HasText(file)) return kCannotOpenFile;
  if (PlaybackActive()) return kPlaybackGoingOn;
  source = std::make_shared<SourceWave>();
  return OpenSourceWave(file, *source);
}

// Orders the ends; 313 when the range passes the end of the file.
int OrderRange(const SourceWave& source, uint32_t start, uint32_t end, uint32_t& lo, uint32_t& hi) {
  // Reversed ends are swapped. `hi` may equal source.frames because the range is half-open: with
  // 1000 frames, (1000, 900) passes as [900, 1000), while (900, 1001) gives kPositionBeyondEnd.
  lo = std::min(start, end);
  hi = std::max(start, end);
  return hi > source.frames ? kPositionBeyondEnd : kOk;
}

// Size of the data a plan writes. A Convert piece is counted in whole frames: 1000 bytes of 16-bit
// stereo (blockAlign 4) are 250 frames, which take 250 bytes as 8-bit mono (blockAlign 1).
uint64_t OutputBytes(const OutputPlan& plan) {
  uint64_t total = 0;
  for (const Piece& piece : plan.pieces) {
    if (piece.kind == Piece::Convert) {
      total += piece.bytes / piece.source->format.blockAlign * plan.format.blockAlign;
    } else {
      total += piece.bytes;
    }
  }
  return total;
}

// 0 when the WAV sizes can describe the plan's output.
int CheckSize(const OutputPlan& plan) {
  return OutputBytes(plan) > MaxWaveDataBytes(plan.format.blockAlign) ? kFileTooLarge : kOk;
}

// 0 when the folder of `path` has room for `bytes` more (or its free space cannot be read).
int CheckRoom(const std::string& path, uint64_t bytes, int code) {
  const auto space = FreeDiskSpace(FolderOf(path));
  // A folder whose free space cannot be read passes. Otherwise the data plus one WAV header must
  // fit. `code` lets each caller choose the error it reports.
  return space.has_value() && *space < bytes + kWaveHeaderBytes ? code : kOk;
}

// Reads one sample as signed 16-bit. An 8-bit sample is unsigned around 128 and is scaled up, so
// 200 gives (200 − 128) × 256 = 18432. A 16-bit sample is read little-endian.
int16_t Sample16(const uint8_t* at, int bits) {
  if (bits == 8) return static_cast<int16_t>((at[0] - 128) * 256);
  return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
}

// The inverse of Sample16. For 8 bits the top byte is kept and recentred, so 18432 gives 72 + 128
// = 200. For 16 bits the low 16 bits are written little-endian.
void Store(uint8_t* at, int value, int bits) {
  if (bits == 8) {
    at[0] = static_cast<uint8_t>((value >> 8) + 128);
  } else {
    const auto v = static_cast<uint16_t>(static_cast<int16_t>(value));
    at[0] = static_cast<uint8_t>(v & 0xFF);
    at[1] = static_cast<uint8_t>(v >> 8);
  }
}

// Converts `frames` frames between PCM formats of the same rate.
void ConvertFrames(const uint8_t* in, const WaveFormat& from, uint8_t* out, const WaveFormat& to, std::size_t frames) {
  const int inBytes = from.bitsPerSample / 8;
  const int outBytes = to.bitsPerSample / 8;
  for (std::size_t i = 0; i < frames; ++i) {
    const uint8_t* src = in + i * from.blockAlign;
    uint8_t* dst = out + i * to.blockAlign;
    const int left = Sample16(src, from.bitsPerSample);
    // A mono source gives the same value to both output channels.
    const int right = from.channels == 2 ? Sample16(src + inBytes, from.bitsPerSample) : left;
    if (to.channels == 2) {
      Store(dst, left, to.bitsPerSample);
      Store(dst + outBytes, right, to.bitsPerSample);
    } else {
      // Going to mono, a stereo frame is averaged: left 1000 and right −3000 give −1000.
      Store(dst, from.channels == 2 ? (left + right) >> 1 : left, to.bitsPerSample);
    }
  }
}

// Output bytes of one piece, by the same rule as OutputBytes. It is used to find where each piece
// starts in the output.
uint64_t PieceOutputBytes(const Piece& piece, const WaveFormat& outFormat) {
  if (piece.kind != Piece::Convert) return piece.bytes;
  return piece.bytes / piece.source->format.blockAlign * outFormat.blockAlign;
}

// Writes one piece at data offset `at`; false on a write failure, a cancel or `abort`. Pieces
// are written by position, so several are written side by side.
bool WritePiece(EditContext& context, WaveOut& out, const Piece& piece, const WaveFormat& outFormat, uint64_t at,
                const std::atomic<bool>& abort) {
  if (piece.kind == Piece::Copy) {
    uint64_t reported = 0;
    // CopyAt's callback gets the running total copied, so only the growth since the last call goes
    // to Advance. Returning false stops the copy on a cancel, or once another thread has set
    // `abort`.
    return out.CopyAt(at, piece.source->fd, piece.source->dataOffset + piece.offset, piece.bytes, [&](uint64_t done) {
      const bool go = context.Advance(done - reported);
      reported = done;
      return go && !abort;
    });
  }
  std::vector<uint8_t> block(kWaveBlockBytes);
  if (piece.kind == Piece::Fill) {
    // Silence in the output format: 0x80 is the midpoint of unsigned 8-bit samples, and 0 is
    // silence for 16-bit.
    std::memset(block.data(), outFormat.bitsPerSample == 8 ? 0x80 : 0, block.size());
    for (uint64_t done = 0; done < piece.bytes;) {
      const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(block.size(), piece.bytes - done));
      if (!out.WriteAt(at + done, block.data(), n) || !context.Advance(n) || abort) return false;
      done += n;
    }
    return true;
  }
  const WaveFormat& from = piece.source->format;
  std::vector<uint8_t> converted;
  // Sized for a converted full block. A 16-bit stereo source (blockAlign 4) going to 8-bit mono
  // turns a block of B bytes into B/4 frames and needs B/4 bytes.
  if (piece.kind == Piece::Convert) converted.resize(std::size_t{kWaveBlockBytes} / from.blockAlign * outFormat.blockAlign);
  // `done` counts source bytes read and `written` counts output bytes written; the two differ only
  // for Convert.
  for (uint64_t done = 0, written = 0; done < piece.bytes;) {
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(block.size(), piece.bytes - done));
    if (!piece.source->Read(piece.offset + done, block.data(), n)) return false;
    const std::size_t frames = n / from.blockAlign;
    bool ok;
    if (piece.kind == Piece::MuteChannel) {
      const int width = from.bitsPerSample / 8;
      for (std::size_t f = 0; f < frames; ++f) {
        // Silences one channel in place in each frame. Channel 0 is the first sample of the frame,
        // and channel 1 starts `width` bytes later.
        std::memset(block.data() + f * from.blockAlign + piece.channel * width, width == 1 ? 0x80 : 0,
                    static_cast<std::size_t>(width));
      }
      ok = out.WriteAt(at + written, block.data(), n);
      written += n;
    } else {
      ConvertFrames(block.data(), from, converted.data(), outFormat, frames);
      ok = out.WriteAt(at + written, converted.data(), frames * outFormat.blockAlign);
      written += frames * outFormat.blockAlign;
    }
    // Progress is counted in source bytes, which matches the total set in RunPlans.
    if (!ok || !context.Advance(n) || abort) return false;
    done += n;
  }
  return true;
}

// A part of a piece: pieces that copy bytes are written in parts so that several threads can
// share the work (and the outputs are written side by side).
struct Job {
  // Index of the plan, and so of the output in RunPlans, that this part belongs to.
  std::size_t plan = 0;
  Piece piece;
  uint64_t at = 0;  // output data offset
};

// Parts end on output offsets that are multiples of this (a multiple of the page size).
constexpr uint64_t kJobBytes = uint64_t{32} << 20;

// Splits each plan into jobs. A Copy piece is cut so that each part ends where the file offset,
// header included, reaches a multiple of kJobBytes. With a header of h bytes, a 70 MiB copy at
// data offset 0 becomes parts of 32 MiB − h, 32 MiB and 6 MiB + h. Other pieces stay whole.
std::vector<Job> PlanJobs(const std::vector<OutputPlan>& plans) {
  std::vector<std::vector<Job>> perPlan(plans.size());
  for (std::size_t p = 0; p < plans.size(); ++p) {
    uint64_t at = 0;
    for (const Piece& piece : plans[p].pieces) {
      if (piece.kind != Piece::Copy) {
        perPlan[p].push_back({p, piece, at});
      } else {
        for (uint64_t done = 0; done < piece.bytes;) {
          const uint64_t end = kWaveHeaderBytes + at + done;
          const uint64_t n = std::min(kJobBytes - end % kJobBytes, piece.bytes - done);
          Piece part = piece;
          part.offset = piece.offset + done;
          part.bytes = n;
          perPlan[p].push_back({p, part, at + done});
          done += n;
        }
      }
      // The next piece starts after this one's output size, which for Convert differs from
      // piece.bytes.
      at += PieceOutputBytes(piece, plans[p].format);
    }
  }
  // Taken in turns from each output, so that the outputs grow together.
  std::vector<Job> jobs;
  // Round i takes the i-th job of every list. `left` counts the lists that still have a job after
  // round i. Lists of 3 and 1 jobs give the order A0 B0 A1 A2, and no plans give no jobs.
  for (std::size_t i = 0, left = 1; left > 0; ++i) {
    left = 0;
    for (const auto& list : perPlan) {
      if (i < list.size()) jobs.push_back(list[i]);
      if (i + 1 < list.size()) ++left;
    }
  }
  return jobs;
}

// Writes every output; all are finished only when all were written. A failure or cancel leaves
// none of them behind. Two threads per output share the parts: reading the next part overlaps
// writing the last one, and separate outputs are written at the same time.
int RunPlans(EditContext& context, const std::vector<OutputPlan>& plans) {
  // The total is in source bytes, the same unit WritePiece passes to Advance, so the percent
  // reaches 100 when every piece is done.
  uint64_t total = 0;
  for (const OutputPlan& plan : plans) {
    for (const Piece& piece : plan.pieces) total += piece.bytes;
  }
  context.SetTotal(total);
  std::vector<std::unique_ptr<WaveOut>> outs;
  for (const OutputPlan& plan : plans) {
    auto out = std::make_unique<WaveOut>();
    // Every output is created before any data is written. A failure here returns before any worker
    // thread starts.
    if (!out->Create(plan.path, plan.format, plan.atomic)) return kWriteFailed;
    outs.push_back(std::move(out));
  }
  const std::vector<Job> jobs = PlanJobs(plans);
  // Shared job cursor: each thread takes the next unclaimed index, so each job is written once.
  std::atomic<std::size_t> next{0};
  std::atomic<bool> abort{false};
  // Each thread takes jobs until none are left or any job fails. A failure sets `abort`, which
  // also stops pieces being written on other threads at their next check.
  auto work = [&] {
    for (std::size_t i = next++; i < jobs.size() && !abort; i = next++) {
      const Job& job = jobs[i];
      if (!WritePiece(context, *outs[job.plan], job.piece, plans[job.plan].format, job.at, abort)) abort = true;
    }
  };
  std::vector<std::thread> helpers;
  // The calling thread is one of the workers, so helpers are counted from 1. Two outputs with ten
  // jobs get three helpers plus this thread, and a single job runs on this thread alone.
  const std::size_t wanted = std::min(jobs.size(), 2 * plans.size());
  for (std::size_t i = 1; i < wanted; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (...) {
      break;  // fewer threads share the work
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  // A stopped run is reported as an abort when the user cancelled, and as a write failure
  // otherwise.
  if (abort) return context.Cancelled() ? kEditAborted : kWriteFailed;
  if (context.Cancelled()) return kEditAborted;
  // Every job succeeded, so each output's data size is the sum of its pieces' output sizes.
  for (std::size_t p = 0; p < plans.size(); ++p) {
    uint64_t bytes = 0;
    for (const Piece& piece : plans[p].pieces) bytes += PieceOutputBytes(piece, plans[p].format);
    outs[p]->SetDataBytes(bytes);
  }
  std::vector<std::string> finished;
  // Outputs are finished in plan order. If one fails, the outputs already finished are deleted,
  // except those that replaced the worked file in place.
  for (std::size_t i = 0; i < outs.size(); ++i) {
    if (!outs[i]->Finish()) {
      for (std::size_t j = 0; j < finished.size(); ++j) {
        if (!plans[j].inPlace) ::unlink(finished[j].c_str());
      }
      return kWriteFailed;
    }
    finished.push_back(plans[i].path);
  }
  return kOk;
}

// Takes the new clip under the clipboard lock. The previous clip file is queued for removal unless
// it has the same path.
void ReplaceClipboard(const std::string& path, const WaveFormat& format, uint32_t frames) {
  EngineState& state = State();
  std::lock_guard<std::mutex> lock(state.clipMutex);
  if (!state.clip.path.empty() && state.clip.path != path) RemoveFileLater(state.clip.path);
  state.clip.path = path;
  state.clip.format = format;
  state.clip.frames = frames;
}

// Starts the worker for `plans`; when `clipFrames` is set the first plan is the new clipboard.
int Launch(EditHandle* handle, std::vector<OutputPlan> plans, bool toClipboard, uint32_t clipFrames) {
  if (handle == nullptr) return kEditNoMemory;
  // A result the WAV sizes cannot describe is refused before anything is written.
  for (const OutputPlan& plan : plans) {
    if (CheckSize(plan) != kOk) {
      // The clipboard's temporary file already exists, because ClipPlan made it, so it is removed
      // when the edit is refused.
      if (toClipboard) ::unlink(plans.front().path.c_str());
      return kFileTooLarge;
    }
  }
  *handle = StartEditProcess([plans = std::move(plans), toClipboard, clipFrames](EditContext& context) {
    const int code = RunPlans(context, plans);
    // The clipboard changes only after the whole plan is written. A failed clip's temporary file
    // is deleted.
    if (toClipboard) {
      if (code == kOk) {
        ReplaceClipboard(plans.front().path, plans.front().format, clipFrames);
      } else {
        ::unlink(plans.front().path.c_str());
      }
    }
    return code;
  });
  // A zero handle means the worker could not be started.
  if (*handle == 0) {
    if (toClipboard) ::unlink(plans.front().path.c_str());
    return kEditNoMemory;
  }
  return kOk;
}

// A clip that goes to the clipboard (`target` empty) or to the named file.
int ClipPlan(const SourcePtr& source, uint32_t lo, uint32_t hi, const char* target, OutputPlan& plan) {
  const uint32_t align = source->format.blockAlign;
  plan.format = source->format;
  // One copy of the selection, frames [lo, hi) at blockAlign bytes each: lo 100 and hi 300 with
  // blockAlign 4 copy 800 bytes from data byte 400.
  plan.pieces = {{Piece::Copy, source, uint64_t{lo} * align, uint64_t{hi - lo} * align, 0}};
  // A named target keeps `atomic`, so it is written beside its path and renamed.
  if (HasText(target)) {
    plan.path = target;
    return CheckRoom(plan.path, plan.pieces[0].bytes, kWriteFailed);
  }
  // The clipboard's file is a fresh private name that nothing reads before the clipboard
  // takes it, so it is written in place (and removed again on a failure).
  plan.path = CreateTempFile(TempFolder(), kTempPrefixEditor);
  if (plan.path.empty()) return kBadTempPath;
  plan.atomic = false;
  const int code = CheckRoom(plan.path, plan.pieces[0].bytes, kNoTempSpace);
  if (code != kOk) ::unlink(plan.path.c_str());
  return code;
}

// The worked file without [lo, hi).
OutputPlan RemovePlan(const SourcePtr& source, uint32_t lo, uint32_t hi, const std::string& output) {
  const uint32_t align = source->format.blockAlign;
  OutputPlan plan;
  plan.path = output;
  plan.format = source->format;
  // Two copies around the hole: with 1000 frames, lo 100, hi 300 and blockAlign 4, bytes [0, 400)
  // and [1200, 4000) make 3200 bytes, which is 800 frames.
  plan.pieces.push_back({Piece::Copy, source, 0, uint64_t{lo} * align, 0});
  plan.pieces.push_back({Piece::Copy, source, uint64_t{hi} * align, uint64_t{source->frames - hi} * align, 0});
  return plan;
}

// Shared by the cut and copy entries. When cutting, the shortened output is planned and
// room-checked before ClipPlan, because ClipPlan may create the clipboard's temporary file and a
// refusal after it would not remove that file. The clip plan is then put first, where Launch
// expects the clipboard's plan.
int CutOrCopy(const char* file, uint32_t start, uint32_t end, EditHandle* handle, const char* clipFile,
              const char* output, bool cut, int noSelection) {
  SourcePtr source;
  int code = OpenWorked(file, source);
  if (code != kOk) return code;
  uint32_t lo = 0, hi = 0;
  if ((code = OrderRange(*source, start, end, lo, hi)) != kOk) return code;
  if (lo == hi) return noSelection;
  // A cut writes the shortened file to `output`; it has no in-place form.
  if (cut && !HasText(output)) return kWriteFailed;
  std::vector<OutputPlan> plans;
  if (cut) {
    plans.push_back(RemovePlan(source, lo, hi, output));
    if ((code = CheckRoom(output, OutputBytes(plans.back()), kWriteFailed)) != kOk) return code;
  }
  OutputPlan clip;
  if ((code = ClipPlan(source, lo, hi, clipFile, clip)) != kOk) return code;
  plans.insert(plans.begin(), std::move(clip));
  // The clipboard is the target only when no clip file was named. `hi - lo` is the clip's length
  // in frames.
  return Launch(handle, std::move(plans), !HasText(clipFile), hi - lo);
}

// One output made from the worked file; `output` empty edits the file itself.
int LaunchSingle(EditHandle* handle, const SourcePtr& source, const char* output, OutputPlan plan) {
  // An empty `output` replaces the worked file. `atomic` keeps its default, so the result is still
  // written beside the file and renamed. Size is checked before room.
  plan.inPlace = !HasText(output);
  plan.path = plan.inPlace ? source->path : std::string(output);
  int code = CheckSize(plan);
  if (code == kOk) code = CheckRoom(plan.path, OutputBytes(plan), kWriteFailed);
  if (code != kOk) return code;
  std::vector<OutputPlan> plans;
  plans.push_back(std::move(plan));
  return Launch(handle, std::move(plans), false, 0);
}

// Paste needs the clip's format to match field for field; no conversion is done.
bool SameFormat(const WaveFormat& a, const WaveFormat& b) {
  return a.formatTag == b.formatTag && a.channels == b.channels && a.samplesPerSec == b.samplesPerSec &&
         a.bitsPerSample == b.bitsPerSample && a.blockAlign == b.blockAlign;
}

// A frame is silent only when every channel is within its limit: for 8-bit, the distance from 128;
// for 16-bit, the absolute value.
bool FrameSilent(const uint8_t* frame, const WaveFormat& format, int limit16, int limit8) {
  for (int c = 0; c < format.channels; ++c) {
    if (format.bitsPerSample == 8) {
      if (std::abs(frame[c] - 128) > limit8) return false;
    } else {
      if (std::abs(static_cast<int>(Sample16(frame + 2 * c, 16))) > limit16) return false;
    }
  }
  return true;
}

}  // namespace

// Cuts to the clipboard. The unnamed int arguments are not used by any of these entries.
int AudioCut(const char* file, uint32_t start, uint32_t end, int, EditHandle* handle, int, const char* output) {
  return CutOrCopy(file, start, end, handle, nullptr, output, true, kNoCutSelection);
}

int AudioCutInFile(const char* file, uint32_t start, uint32_t end, int, EditHandle* handle, int, const char* clipFile,
                   const char* output) {
  // A named clip file is required here. An empty name is refused before the worked file is opened.
  if (!HasText(clipFile)) return kCannotOpenClip;
  return CutOrCopy(file, start, end, handle, clipFile, output, true, kNoCutSelection);
}

int AudioCopy(const char* file, uint32_t start, uint32_t end, int, EditHandle* handle, int) {
  // Copies to the clipboard only; no other output is written.
  return CutOrCopy(file, start, end, handle, nullptr, nullptr, false, kNoCopySelection);
}

int AudioCopyInFile(const char* file, uint32_t start, uint32_t end, int, EditHandle* handle, int,
                    const char* clipFile) {
  if (!HasText(clipFile)) return kCannotOpenClip;
  return CutOrCopy(file, start, end, handle, clipFile, nullptr, false, kNoCopySelection);
}

int AudioPasteEx(const char* file, uint32_t position, int, EditHandle* handle, int, const char* clipFile,
                 const char* output) {
  SourcePtr source;
  int code = OpenWorked(file, source);
  if (code != kOk) return code;
  // `position` may equal the frame count, which appends the clip at the end.
  if (position > source->frames) return kPositionBeyondEnd;
  auto clip = std::make_shared<SourceWave>();
  if (HasText(clipFile)) {
    if (OpenSourceWave(clipFile, *clip) != kOk) return kCannotOpenClip;
  } else {
    // The clipboard path is read under its lock, and the file is opened after the lock is
    // released. A clipboard file that cannot be opened is reported as nothing to paste.
    std::string path;
    {
      std::lock_guard<std::mutex> lock(State().clipMutex);
      path = State().clip.path;
    }
    if (path.empty()) return kNothingToPaste;
    if (OpenSourceWave(path, *clip) != kOk) return kNothingToPaste;
  }
  if (!SameFormat(clip->format, source->format)) return kClipFormatDiffers;
  const uint32_t align = source->format.blockAlign;
  OutputPlan plan;
  plan.format = source->format;
  // Three copies: the source before `position`, all of the clip's data, then the rest of the
  // source.
  plan.pieces.push_back({Piece::Copy, source, 0, uint64_t{position} * align, 0});
  plan.pieces.push_back({Piece::Copy, clip, 0, clip->dataBytes, 0});
  plan.pieces.push_back({Piece::Copy, source, uint64_t{position} * align, uint64_t{source->frames - position} * align, 0});
  return LaunchSingle(handle, source, output, std::move(plan));
}

int AudioClear(const char* file, uint32_t start, uint32_t end, int, EditHandle* handle, int, const char* output) {
  SourcePtr source;
  int code = OpenWorked(file, source);
  if (code != kOk) return code;
  uint32_t lo = 0, hi = 0;
  if ((code = OrderRange(*source, start, end, lo, hi)) != kOk) return code;
  if (lo == hi) return kNoClearSelection;
  // RemovePlan's empty path is replaced in LaunchSingle, so an empty `output` clears the range in
  // place.
  return LaunchSingle(handle, source, output, RemovePlan(source, lo, hi, std::string()));
}

int AudioCrop(const char* file, uint32_t start, uint32_t end, int, EditHandle* handle, int, const char* output) {
  SourcePtr source;
  int code = OpenWorked(file, source);
  if (code != kOk) return code;
  uint32_t lo = 0, hi = 0;
  if ((code = OrderRange(*source, start, end, lo, hi)) != kOk) return code;
  if (lo == hi) return kNoCropSelection;
  // Crop has no in-place form; a separate output is required.
  if (!HasText(output)) return kWriteFailed;
  const uint32_t align = source->format.blockAlign;
  OutputPlan plan;
  plan.format = source->format;
  plan.pieces.push_back({Piece::Copy, source, uint64_t{lo} * align, uint64_t{hi - lo} * align, 0});
  return LaunchSingle(handle, source, output, std::move(plan));
}

int AudioEditMute(const char* file, uint32_t start, uint32_t end, int, EditHandle* handle, int, int channelOption,
                  const char* output) {
  SourcePtr source;
  int code = OpenWorked(file, source);
  if (code != kOk) return code;
  uint32_t lo = 0, hi = 0;
  if ((code = OrderRange(*source, start, end, lo, hi)) != kOk) return code;
  if (!HasText(output)) return kWriteFailed;
  const uint32_t align = source->format.blockAlign;
  OutputPlan plan;
  plan.format = source->format;
  plan.pieces.push_back({Piece::Copy, source, 0, uint64_t{lo} * align, 0});
  const uint64_t bytes = uint64_t{hi - lo} * align;
  // A mono file, or an option other than 1 or 2, gets every channel of the range silenced. Option
  // 1 mutes the first channel and 2 the second. An empty range gives a zero-byte middle piece.
  if (source->format.channels == 1 || (channelOption != 1 && channelOption != 2)) {
    plan.pieces.push_back({Piece::Fill, nullptr, 0, bytes, 0});
  } else {
    plan.pieces.push_back({Piece::MuteChannel, source, uint64_t{lo} * align, bytes, channelOption - 1});
  }
  plan.pieces.push_back({Piece::Copy, source, uint64_t{hi} * align, uint64_t{source->frames - hi} * align, 0});
  return LaunchSingle(handle, source, output, std::move(plan));
}

int AudioEditTrimSilence(const char* file, uint32_t start, uint32_t end, int, EditHandle* handle, int, int threshold,
                         const char* output) {
  SourcePtr source;
  int code = OpenWorked(file, source);
  if (code != kOk) return code;
  uint32_t lo = 0, hi = 0;
  if ((code = OrderRange(*source, start, end, lo, hi)) != kOk) return code;
  if (!HasText(output)) return kWriteFailed;
  // The result is known only after the scan, so room is checked for the whole source data, the
  // most the output can need.
  if ((code = CheckRoom(output, source->dataBytes, kWriteFailed)) != kOk) return code;
  const std::string out = output;
  if (handle == nullptr) return kEditNoMemory;
  *handle = StartEditProcess([source, lo, hi, threshold, out](EditContext& context) {
    const WaveFormat& f = source->format;
    const uint32_t align = f.blockAlign;
    // `threshold` is in ten-thousandths of full scale: 100 gives 0.01, so limit16 = 327 and limit8
    // = 1. A negative threshold counts only exact silence.
    const double fraction = std::max(0, threshold) / 10000.0;
    const int limit16 = static_cast<int>(fraction * 32767.0);
    const int limit8 = static_cast<int>(fraction * 127.0);
    // Scan inwards from both ends for the first and last frame that is not silent.
    std::vector<uint8_t> block(kWaveBlockBytes);
    const uint32_t per = kWaveBlockBytes / align;
    // `first` stays `hi` when every frame of the range is silent.
    uint32_t first = hi;
    for (uint32_t at = lo; at < hi && first == hi;) {
      const uint32_t n = std::min(per, hi - at);
      if (!source->Read(uint64_t{at} * align, block.data(), std::size_t{n} * align)) return kWriteFailed;
      for (uint32_t i = 0; i < n; ++i) {
        if (!FrameSilent(block.data() + std::size_t{i} * align, f, limit16, limit8)) {
          first = at + i;
          break;
        }
      }
      at += n;
      if (context.Cancelled()) return kEditAborted;
    }
    uint32_t last = first;  // one past the last loud frame
    // Scans backward in blocks, never below `first`. When every frame was silent, first equals hi
    // and this loop does not run.
    for (uint32_t at = hi; at > first && last == first;) {
      const uint32_t n = std::min(per, at - first);
      at -= n;
      if (!source->Read(uint64_t{at} * align, block.data(), std::size_t{n} * align)) return kWriteFailed;
      for (uint32_t i = n; i > 0; --i) {
        if (!FrameSilent(block.data() + std::size_t{i - 1} * align, f, limit16, limit8)) {
          // at + i is one past the loud frame found.
          last = at + i;
          break;
        }
      }
      if (context.Cancelled()) return kEditAborted;
    }
    OutputPlan plan;
    plan.path = out;
    plan.format = f;
    // Keeps everything before lo, the range's loud core [first, last), and everything from hi on.
    // A range [100, 500) whose loud frames run from 150 to 419 keeps [0, 100), [150, 420) and
    // [500, end).
    plan.pieces.push_back({Piece::Copy, source, 0, uint64_t{lo} * align, 0});
    plan.pieces.push_back({Piece::Copy, source, uint64_t{first} * align, uint64_t{last - first} * align, 0});
    plan.pieces.push_back({Piece::Copy, source, uint64_t{hi} * align, uint64_t{source->frames - hi} * align, 0});
    // Runs inside this worker, so no second process is started.
    return RunPlans(context, {plan});
  });
  return *handle == 0 ? kEditNoMemory : kOk;
}

int AudioInsertSilence(const char* file, uint32_t position, int, EditHandle* handle, int, uint32_t lengthMs,
                       const char* output) {
  SourcePtr source;
  int code = OpenWorked(file, source);
  if (code != kOk) return code;
  // `position` equal to the frame count appends the silence at the end.
  if (position > source->frames) return kPositionBeyondEnd;
  if (!HasText(output)) return kWriteFailed;
  const uint32_t align = source->format.blockAlign;
  // Length in frames, rounded to the nearest: 10 ms at 22050 Hz is 220.5 frames, which becomes
  // 221.
  const uint64_t frames = (uint64_t{lengthMs} * source->format.samplesPerSec + 500) / 1000;
  // The total frame count must fit uint32_t, the type that frame positions use here.
  if (frames + source->frames > UINT32_MAX) return kFileTooLarge;
  OutputPlan plan;
  plan.format = source->format;
  plan.pieces.push_back({Piece::Copy, source, 0, uint64_t{position} * align, 0});
  // For Fill, `bytes` is output bytes.
  plan.pieces.push_back({Piece::Fill, nullptr, 0, frames * align, 0});
  plan.pieces.push_back({Piece::Copy, source, uint64_t{position} * align, uint64_t{source->frames - position} * align, 0});
  return LaunchSingle(handle, source, output, std::move(plan));
}

int AudioChangeFormat(const char* file, uint32_t rate, int bits, int channels, EditHandle* handle, int,
                      const char* output) {
  if (!HasText(file)) return kConvertCannotOpen;
  if (PlaybackActive()) return kPlaybackGoingOn;
  auto source = std::make_shared<SourceWave>();
  // Conversion reports codes of its own, so open failures are mapped onto them. Any other open
  // error becomes kConvertFormatNotSupported.
  switch (OpenSourceWave(file, *source)) {
    case kOk: break;
    case kCannotOpenFile: return kConvertCannotOpen;
    case kNotWaveFile: return kConvertNotWave;
    case kBadFmtChunk: return kConvertBadFmt;
    case kBadDataChunk: return kConvertNoData;
    default: return kConvertFormatNotSupported;
  }
  // Only 8- or 16-bit PCM, mono or stereo, is written.
  if ((bits != 8 && bits != 16) || (channels != 1 && channels != 2)) return kConvertFormatNotSupported;
  // Samples are not resampled, so the rate must equal the source's.
  if (rate != source->format.samplesPerSec) return kConvertRatesDiffer;
  if (!HasText(output)) return kConvertCannotCreate;
  OutputPlan plan;
  plan.format = WaveFormat::Pcm(rate, static_cast<uint16_t>(bits), static_cast<uint16_t>(channels));
  // One Convert piece covers all of the source's data.
  plan.pieces.push_back({Piece::Convert, source, 0, source->dataBytes, 0});
  plan.path = output;
  if (CheckSize(plan) != kOk) return kFileTooLarge;
  if (CheckRoom(plan.path, OutputBytes(plan), kWriteFailed) != kOk) return kWriteFailed;
  std::vector<OutputPlan> plans;
  plans.push_back(std::move(plan));
  return Launch(handle, std::move(plans), false, 0);
}

// These forward to the process table, keyed by the handle StartEditProcess returned.
int AudioEditProcessIsOver(EditHandle handle) { return EditProcessIsOver(handle); }
int AudioEditWaitForProcess(EditHandle handle, int timeoutMs) { return EditProcessWait(handle, timeoutMs); }
int AudioEditGetProcessProgress(EditHandle handle) { return EditProcessProgress(handle); }
int AudioEditCancelPressed(EditHandle handle) { return EditProcessCancel(handle); }
int AudioEditGetReasonForProcessExit(EditHandle handle) { return EditProcessReason(handle); }
int AudioEditCloseHandle(EditHandle* handle) { return EditProcessClose(handle); }

// Returns 1 when the clipboard holds a path and 0 otherwise; it does not check whether the file
// still opens.
int AudioEditCanPaste() {
  std::lock_guard<std::mutex> lock(State().clipMutex);
  return State().clip.path.empty() ? 0 : 1;
}

}  // namespace arl::engine
