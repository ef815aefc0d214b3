/*
 * Runs one engine over a WAV file into a new temporary WAV file on the worker thread. RunEffect
 * orders and clamps the selection in frames, asks the engine for its flags, makes the temporary
 * file and turns frames into bytes with the block alignment before calling SetEffectParams.
 * RunState then owns the reader, writer and two block buffers while Stages copies the head,
 * streams the selection through ApplyEffect and copies the tail. job.progress is a percentage of
 * the data chunk, each stage owning a rounded share, and cancellation is checked before every
 * block. After SetEffectParams succeeds, every path goes through Finish, which also calls
 * FreeEffectBuffers.
 */
#include "EffectRun.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "CodeTables.h"
#include "EffectJob.h"
#include "ResultCodes.h"
#include "TempFiles.h"
#include "WaveFile.h"

namespace arl {

// sourcePath points into the record, so a run that replaces the source path keeps it for later
// runs; builtIn stays false.
EffectEngineCalls EngineCallsOf(TEffectLibraryInfoStruct& record) {
  EffectEngineCalls calls;
  calls.QueryEffectInterface = record.QueryEffectInterface;
  calls.SetEffectParams = record.SetEffectParams;
  calls.ApplyEffect = record.ApplyEffect;
  calls.FreeEffectBuffers = record.FreeEffectBuffers;
  calls.AbortEffectProcessing = record.AbortEffectProcessing;
  calls.params = record.params;
  calls.sourcePath = &record.sourcePath;
  return calls;
}

ArlWaveFormatEx ToPluginFormat(const WaveFormat& f) {
  ArlWaveFormatEx w{};
  w.wFormatTag = f.formatTag;
  w.nChannels = f.channels;
  w.nSamplesPerSec = f.samplesPerSec;
  w.nAvgBytesPerSec = f.avgBytesPerSec;
  w.nBlockAlign = f.blockAlign;
  w.wBitsPerSample = f.bitsPerSample;
  w.cbSize = f.cbSize;
  return w;
}

// Halves go to the even neighbour: 250/100 gives 2 and 350/100 gives 4, while 251/100 gives 3
// because 2r = 102 exceeds 100.
uint32_t RoundHalfEven(uint64_t num, uint64_t den) {
  uint64_t q = num / den;
  const uint64_t r = num % den;
  if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
  return static_cast<uint32_t>(q);
}

uint32_t StageShare(uint64_t stageBytes, uint64_t totalBytes) {
  // Example: a 30000-byte stage in a 100000-byte file owns 30. Rounded shares need not add up to
  // 100; three equal stages get 33 each, 99 in all.
  return totalBytes == 0 ? 0 : RoundHalfEven(stageBytes * 100, totalBytes);
}

int32_t StageProgress(int32_t base, uint32_t share, uint64_t doneBytes, uint64_t stageBytes) {
  if (stageBytes == 0) return base;
  // Example: base 30, share 40, 65520 of 131040 bytes done gives 30 + 20 = 50; the product is
  // formed in 64 bits.
  return base + static_cast<int32_t>(RoundHalfEven(uint64_t{share} * doneBytes, stageBytes));
}

int CheckEffectInputHeader(const std::string& path) { return GetWaveFileInfo(path, nullptr, nullptr); }

int EngineResultToMessage(int32_t code) { return PluginCodeToMessage(code); }

namespace {

// The open files and buffers of a run after the engine was prepared; every exit path goes through
// Finish, which leaves nothing behind on failure.
class RunState {
 public:
  RunState(const EffectEngineCalls& engine, Job& job, EffectResultObserver* observer)
      : engine_(engine), job_(job), observer_(observer) {}

  // Both buffers are tried even if the first fails; Finish frees whatever was made.
  bool Allocate() {
    in_.reset(new (std::nothrow) uint8_t[kEffectBlockBytes]);
    out_.reset(new (std::nothrow) uint8_t[kEffectBlockBytes]);
    return in_ && out_;
  }
  bool OpenInput(const std::string& path) {
    // Only format tag 1 (PCM) is accepted, whatever the header check allowed.
    return OpenWaveForReading(path, reader_) == kWaveOk && reader_.format.formatTag == 1;
  }
  bool CreateResult(const std::string& path) {
    // The result takes rate, bit depth and channels from the file just opened, not from
    // input.format.
    writer_ = CreateWaveFile(path, reader_.format.samplesPerSec, reader_.format.bitsPerSample,
                             reader_.format.channels);
    return writer_ != nullptr;
  }
  uint32_t DataSize() const { return reader_.dataSize; }

  // Copies input bytes [from, to) unchanged.
  int CopyStage(uint64_t from, uint64_t to) {
    const uint64_t stage = to - from;
    const uint32_t share = StageShare(stage, reader_.dataSize);
    // The base is read at the start of each stage, so successive stages add onto the progress the
    // earlier ones reached.
    const int32_t base = job_.progress.load();
    for (uint64_t done = 0; done < stage;) {
      if (EffectJobCancelled(job_)) return kCancelled;
      const auto n = static_cast<uint32_t>(std::min<uint64_t>(kEffectBlockBytes, stage - done));
      if (!Read(from + done, n)) return kEffectReadFailed;
      if (!Write(in_.get(), n)) return kEffectWriteFailed;
      done += n;
      job_.progress = StageProgress(base, share, done, stage);
    }
    return 0;
  }

  // Sends input bytes [from, from + length) through the engine, then drains it.
  int EffectStage(uint64_t from, uint64_t length) {
    const uint32_t share = StageShare(length, reader_.dataSize);
    const int32_t base = job_.progress.load();
    // Each ApplyEffect call receives in `out` the count the previous call returned; only the first
    // gets the full block size.
    uint32_t out = kEffectBlockBytes;  // not reset between calls
    uint64_t done = 0;
    for (;;) {
      if (EffectJobCancelled(job_)) return kCancelled;
      uint32_t in = 0;
      // Once the selection is consumed, calls go on with 0 input bytes to drain the engine.
      if (done < length) {
        in = static_cast<uint32_t>(std::min<uint64_t>(kEffectBlockBytes, length - done));
        if (!Read(from + done, in)) return kEffectReadFailed;
      }
      uint32_t offered = in;
      const int message = EngineResultToMessage(engine_.ApplyEffect(in_.get(), out_.get(), &offered, &out, engine_.params));
      if (message != 0) return message;
      // A zero output count is the only normal end of the stage, so an engine must keep producing
      // output until it is drained.
      if (out == 0) return 0;
      if (out > kEffectBlockBytes) return kEffectUnknownError;  // more than the buffer holds
      if (!Write(out_.get(), out)) return kEffectWriteFailed;
      done += in;
      job_.progress = StageProgress(base, share, done, length);
    }
  }

  // Closes both files, frees the engine's and our buffers. Returns false when the result file
  // could not be completed.
  bool Finish() {
    CloseWaveReader(reader_);
    // No writer (result creation failed) counts as finished here; the run's code already reports
    // that failure.
    const bool finished = writer_ == nullptr || FinishWaveFile(writer_);
    engine_.FreeEffectBuffers(engine_.params);
    in_.reset();
    out_.reset();
    return finished;
  }

  void Ended(bool complete) {
    if (observer_ != nullptr) observer_->ResultEnded(complete);
  }

 private:
  // Only a complete read counts: a short read is damage, never an end of data.
  bool Read(uint64_t offset, uint32_t count) {
    uint32_t got = 0;
    // Offsets fit in 32 bits because the data size is itself 32-bit.
    return ReadWaveData(reader_, static_cast<uint32_t>(offset), count, got, in_.get()) == kWaveOk && got == count;
  }

  bool Write(const uint8_t* data, uint32_t count) {
    if (!WriteWaveData(writer_, data, count)) return false;
    // The observer sees only bytes already written, in file order.
    if (observer_ != nullptr) observer_->ResultData(data, count);
    return true;
  }

  const EffectEngineCalls& engine_;
  Job& job_;
  EffectResultObserver* observer_;
  WaveReader reader_;
  WaveWriteHandle writer_ = nullptr;
  std::unique_ptr<uint8_t[]> in_, out_;
};

// The end is clamped to the data size and the start to the end. Example: data 1000, selection
// 200..600 gives copy 0..200, effect 200..600, copy 600..1000; without a selection the whole
// 0..1000 goes through the engine.
int Stages(RunState& run, uint64_t s, uint64_t e, bool selection) {
  const uint64_t d = run.DataSize();
  e = std::min(e, d);
  s = std::min(s, e);
  if (selection) {
    if (int c = run.CopyStage(0, s); c != 0) return c;
  }
  const uint64_t from = selection ? s : 0;
  const uint64_t length = selection ? e - s : d;
  if (int c = run.EffectStage(from, length); c != 0) return c;
  if (selection) {
    if (int c = run.CopyStage(e, d); c != 0) return c;
  }
  return 0;
}

}  // namespace

int RunEffect(const EffectEngineCalls& engine, const EffectRunInput& input, Job& job, std::string& resultPath) {
  resultPath.clear();
  // Nothing is touched while playing or recording: 0 with an empty result path and the job state
  // unchanged.
  if (input.isPlayingOrRecording && input.isPlayingOrRecording()) return 0;
  job.progress = 0;
  // A cancel that came earlier is not overwritten.
  if (!EffectJobCancelled(job)) job.state = JobState::Running;

  uint32_t totalFrames = 0;
  if (int c = GetWaveFileInfo(input.inputPath, &totalFrames, nullptr); c != 0) return c;

  // Start = end is no selection: the whole file is processed.
  uint32_t s = std::min(input.selectionStart, input.selectionEnd);
  uint32_t e = std::max(input.selectionStart, input.selectionEnd);
  // Start = end = 500 becomes 0 and 0, the whole file; 800 and 200 are first ordered into 200 and
  // 800.
  if (s == e) s = e = 0;
  s = std::min(s, totalFrames);
  e = std::min(e, totalFrames);
  const uint32_t caret = std::min(input.caret, totalFrames);

  int32_t flags = 0;
  const int32_t query = engine.QueryEffectInterface(engine.params, &flags);
  // For a built-in engine code 4 counts as success; every other code goes through the message
  // table.
  if (!(engine.builtIn && query == 4)) {
    if (int m = EngineResultToMessage(query); m != 0) return m;
  }

  const std::string temp = CreateTempFile(input.tempFolder, kTempPrefixEditor);
  if (temp.empty()) return kEffectReadFailed;

  uint32_t align = input.format.blockAlign;
  if (engine.builtIn) {
    WaveFormat probe;
    ProbeWaveFormat(input.inputPath, probe);
    // A built-in engine takes the alignment from the file's own fmt chunk, and a non-PCM file
    // gives 0, which ends the run.
    align = probe.formatTag == 1 ? probe.blockAlign : 0;
  }
  if (align == 0) {
    std::remove(temp.c_str());
    return kEffectReadFailed;
  }

  std::string fallbackSource = input.inputPath;
  std::string& source = engine.sourcePath != nullptr ? *engine.sourcePath : fallbackSource;
  // With flags not above zero the engine gets the source kept from an earlier run, or the input
  // path when no record holds one.
  if (flags > 0) source = input.inputPath;
  const ArlWaveFormatEx format = ToPluginFormat(input.format);
  const int setMessage = EngineResultToMessage(engine.SetEffectParams(
      engine.params, &format, source.c_str(), caret * align, s * align, e * align, kEffectBlockBytes));
  if (setMessage != 0) {
    std::remove(temp.c_str());
    return setMessage;
  }

  RunState run(engine, job, input.resultObserver);
  int code = 0;
  if (!run.Allocate()) {
    code = kEffectNoMemory;
  } else if (!run.OpenInput(input.inputPath) || !run.CreateResult(temp)) {
    code = kEffectReadFailed;
  } else {
    // Byte positions are widened to 64 bits before multiplying; a selection starting at frame 0
    // still counts as a selection when its end is not 0.
    code = Stages(run, uint64_t{s} * align, uint64_t{e} * align, s != 0 || e != 0);
  }
  const bool finished = run.Finish();
  // A result file that cannot be completed turns a successful run into a write failure.
  if (code == 0 && !finished) code = kEffectWriteFailed;
  run.Ended(code == 0);
  if (code != 0) {
    // A failed or cancelled run leaves no temporary file behind.
    std::remove(temp.c_str());
    // Every failure, cancellation included, ends with progress 100 and the Failed state.
    job.progress = 100;
    job.state = JobState::Failed;
    return code;
  }
  // On success progress and state are left as they are, and the temporary file now belongs to the
  // caller.
  resultPath = temp;
  return 0;
}

}  // namespace arl
