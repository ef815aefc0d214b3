// PeakLoader: the peak cache a waveform display shows and the work that fills it. It owns the
// cache (shared with other displays and peak-file writers, so replaced, never changed), the
// worker thread that builds it from the WAV file or reads it from a peak file, and the cut
// worked out ahead on another worker. The worker touches only its job; when it is done it posts
// an event to the display, which hands the result over on its own thread with Finish.
#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "PeakCache.h"
#include "WaveSource.h"

namespace arl::display {

class PeakLoader {
 public:
  // `owner` receives the event posted when the worker is done (see IsDoneEvent).
  explicit PeakLoader(QObject* owner);
  ~PeakLoader();
  PeakLoader(const PeakLoader&) = delete;
  PeakLoader& operator=(const PeakLoader&) = delete;

  // Never null; an empty cache when there are no peaks.
  const std::shared_ptr<const PeakCache>& Cache() const { return cache_; }
  // Lets go of the peaks.
  void Drop();
  // Shows the same cache as `other`, without copying it.
  void Share(const PeakLoader& other) { cache_ = other.cache_; }

  // Starts the worker on `fileName` of `format`: it builds the cache, or reads `peakFile` when
  // one is named (the peaks held so far are let go at once, so old and new never take memory
  // together). A worker still running is stopped first.
  void Start(const std::string& fileName, const DisplayFormat& format, const std::string& peakFile);
  // Cancels the worker and waits for it; its result is thrown away.
  void Stop();
  // Asks the worker to stop without waiting.
  void Cancel();
  // True from Start until Finish or Stop.
  bool Active() const { return job_ != nullptr; }
  bool Running() const;
  int Progress() const;
  // Waits for the worker and hands its result over: with `keep` and a good result the new cache
  // is taken and 0 returned; otherwise the peaks are let go and the code returned (a result
  // that was good but not kept counts as cancelled). Only when Active().
  int Finish(bool keep);
  // Whether `event` is the one the worker posts to the owner when it is done.
  static bool IsDoneEvent(const QEvent& event);

  // Reads the peak file now: 0 with its peaks taken, or its code with the peaks let go.
  int Read(const std::string& peakFile, uint16_t channels, uint32_t blocks);

  // Works out on a worker what RemoveRange(from, to, total) will give; dropped when anything
  // changed by then.
  void PrepareRemoval(uint32_t from, uint32_t to, uint32_t total);
  void DropPreparedRemoval();
  // The cache without frames [from, to) of `total`: 0 with `newTotal` set, or kDisplayNoMemory
  // with the peaks as they were.
  int RemoveRange(uint32_t from, uint32_t to, uint32_t total, uint32_t& newTotal);

 private:
  struct Job;
  struct PreparedRemoval {
    uint32_t from = 0, to = 0, oldTotal = 0, newTotal = 0;
    std::shared_ptr<const PeakCache> source;  // the cache it was worked out from
    std::shared_ptr<PeakCache> result;        // null when there was no memory for it
  };

  QObject* owner_;
  std::shared_ptr<const PeakCache> cache_;
  std::unique_ptr<Job> job_;
  std::thread worker_;
  std::future<PreparedRemoval> prepared_;
};

}  // namespace arl::display
