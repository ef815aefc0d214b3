/*
 * Holds the peak cache a waveform display shows and replaces it whole rather than editing it. A
 * worker thread fills a heap `Job` and posts a done event to the owner, and `Finish`, run on the
 * owner's thread, joins the worker and moves the result into `cache_`. For cuts, `PrepareRemoval`
 * computes the shortened cache ahead on a `std::async` worker, and `RemoveRange` uses that result
 * only if its inputs still match, otherwise it recomputes. `Finish` needs a prior `Start`; `Stop`
 * and the destructor join any worker before its `Job` is freed.
 */
#include "PeakLoader.h"

#include <QCoreApplication>
#include <atomic>
#include <new>
#include <system_error>

#include "DisplayMath.h"
#include "PeakFile.h"

namespace arl::display {

namespace {

// Registered once at static initialisation, so every loader posts and `IsDoneEvent` checks the
// same type id.
const QEvent::Type kPeakBuildDoneEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// One empty cache shared by all loaders keeps `cache_` non-null without allocating on every
// `Drop`, `Start`, `Finish` or failed `Read`.
const std::shared_ptr<const PeakCache>& NoPeaks() {
  static const std::shared_ptr<const PeakCache> empty = std::make_shared<const PeakCache>();
  return empty;
}

}  // namespace

// Lives on the heap and only its address goes to the worker, so the thread never touches the
// loader's own members. It is freed only after the join.
struct PeakLoader::Job {
  PeakBuildControl control;
  std::atomic<bool> running{false};
  int code = 0;  // written by the worker before `running` is cleared
  PeakCache cache;
  DisplayFormat format;
  std::string fileName;
  std::string peakFile;  // read instead of building when set
};

PeakLoader::PeakLoader(QObject* owner) : owner_(owner), cache_(NoPeaks()) {}

PeakLoader::~PeakLoader() {
  Stop();
  DropPreparedRemoval();
}

void PeakLoader::Drop() { cache_ = NoPeaks(); }

bool PeakLoader::IsDoneEvent(const QEvent& event) { return event.type() == kPeakBuildDoneEvent; }

// ---- The worker -----------------------------------------------------------------------------

void PeakLoader::Stop() {
  // The flag is set before the join so a build that checks `control.cancel` ends early instead of
  // running to its last block.
  if (job_) job_->control.cancel = true;
  if (worker_.joinable()) worker_.join();
  job_.reset();
}

void PeakLoader::Cancel() {
  if (job_) job_->control.cancel = true;
}

void PeakLoader::Start(const std::string& fileName, const DisplayFormat& format, const std::string& peakFile) {
  // Joins any earlier worker, so at most one worker and one `Job` exist at a time.
  Stop();
  job_ = std::make_unique<Job>();
  job_->format = format;
  job_->fileName = fileName;
  job_->peakFile = peakFile;
  job_->running = true;
  if (!peakFile.empty()) cache_ = NoPeaks();  // the old peaks go before the new ones come
  // Plain copies are captured rather than `this`.
  Job* job = job_.get();
  QObject* owner = owner_;
  worker_ = std::thread([job, owner] {
    if (job->peakFile.empty()) {
      job->code = BuildPeakCache(job->fileName, job->format, job->cache, job->control);
    } else {
      // Only a zero code from the time check lets the file be read; any other code becomes the
      // job's result as it is.
      job->code = CheckPeakFileTime(job->peakFile, job->fileName);
      if (job->code == 0)
        job->code = ReadPeakFile(job->peakFile, job->format.channels, BlockCount(job->format.totalFrames), job->cache);
      // Reading reports no steps, so progress jumps straight to done.
      job->control.progress = 100;
    }
    // The release store pairs with the acquire load in `Running`: a reader that sees false also
    // sees `code` and `cache` as the worker left them.
    job->running.store(false, std::memory_order_release);
    // Posting is thread-safe; an owner being destroyed stops (joins) this thread first.
    QCoreApplication::postEvent(owner, new QEvent(kPeakBuildDoneEvent));
  });
}

// Becomes false as soon as the worker is done, while `Active` stays true until `Finish` takes the
// result.
bool PeakLoader::Running() const { return job_ && job_->running.load(std::memory_order_acquire); }

int PeakLoader::Progress() const { return job_ ? job_->control.progress.load() : 100; }

int PeakLoader::Finish(bool keep) {
  if (worker_.joinable()) worker_.join();
  // Moving `job_` out ends `Active()`; the `Job` is freed on return, after the join above.
  std::unique_ptr<Job> job = std::move(job_);
  if (job->code == 0 && keep) {
    cache_ = std::make_shared<const PeakCache>(std::move(job->cache));
    return 0;
  }
  cache_ = NoPeaks();
  // A cancel that arrived after the last block still counts as a cancel.
  return job->code == 0 ? kDisplayCancelled : job->code;
}

// ---- Peak files and cuts --------------------------------------------------------------------

int PeakLoader::Read(const std::string& peakFile, uint16_t channels, uint32_t blocks) {
  auto cache = std::make_shared<PeakCache>();
  const int code = ReadPeakFile(peakFile, channels, blocks, *cache);
  // A failed read lets the old peaks go as well; it does not keep them.
  cache_ = code == 0 ? std::shared_ptr<const PeakCache>(std::move(cache)) : NoPeaks();
  return code;
}

void PeakLoader::PrepareRemoval(uint32_t from, uint32_t to, uint32_t total) {
  // Waits for any earlier prepared cut so only one runs at a time.
  DropPreparedRemoval();
  if (cache_->Empty()) return;
  PreparedRemoval job;
  job.from = from;
  job.to = to;
  job.oldTotal = total;
  // Holding the source keeps it alive, and lets `RemoveRange` see by pointer comparison whether
  // `cache_` was replaced since.
  job.source = cache_;
  try {
    // `bad_alloc` is caught inside the task, so the future yields a `PreparedRemoval` whose
    // `result` stays null.
    prepared_ = std::async(std::launch::async, [job = std::move(job)]() mutable {
      try {
        auto cache = std::make_shared<PeakCache>();
        if (RemoveRangeFromCache(*job.source, job.from, job.to, job.oldTotal, job.newTotal, *cache))
          job.result = std::move(cache);
      } catch (const std::bad_alloc&) {
      }
      return std::move(job);
    });
  } catch (const std::system_error&) {
    // No thread: RemoveRange works it out itself.
  }
}

void PeakLoader::DropPreparedRemoval() {
  // Blocks until the task ends and discards its result.
  if (prepared_.valid()) prepared_.get();
}

int PeakLoader::RemoveRange(uint32_t from, uint32_t to, uint32_t total, uint32_t& newTotal) {
  newTotal = 0;
  std::shared_ptr<PeakCache> cache;
  if (prepared_.valid()) {
    PreparedRemoval job = prepared_.get();
    // All four inputs must match. For example, `PrepareRemoval(100, 200, 1000)` followed by
    // `RemoveRange(100, 200, 1000)` reuses the work, but a `Read` or `Drop` in between changes
    // `cache_` and forces a recomputation.
    if (job.result && job.source == cache_ && job.from == from && job.to == to && job.oldTotal == total) {
      cache = std::move(job.result);
      newTotal = job.newTotal;
    }
  }
  if (!cache) {
    try {
      cache = std::make_shared<PeakCache>();
    } catch (const std::bad_alloc&) {
      return kDisplayNoMemory;
    }
    // On failure `cache_` is left as it was, because it is only assigned below.
    if (!RemoveRangeFromCache(*cache_, from, to, total, newTotal, *cache)) return kDisplayNoMemory;
  }
  cache_ = std::move(cache);
  return 0;
}

}  // namespace arl::display
