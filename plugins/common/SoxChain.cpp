// The libsox glue. Handlers that work on one channel at a time (no SOX_EFF_MCHAN) get one
// instance per channel, as libsox's own chain does.
#include "SoxChain.h"

#include <dlfcn.h>
#include <sox.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace arl::fx {
namespace {

void Quiet(unsigned, const char*, const char*, va_list) {}

// libsox, loaded by the first chain rather than with the engines, so that a program that lists
// its effects without running one never maps it (nor the libraries it brings). It may be
// initialised once per process and keeps state in its globals from then on: every engine reaches
// it through this one shared library, and both stay loaded for the rest of the process, so a
// later engine never initialises it a second time.
struct SoxApi {
  decltype(&::sox_init) init = nullptr;
  decltype(&::sox_get_globals) getGlobals = nullptr;
  decltype(&::sox_find_effect) findEffect = nullptr;
  decltype(&::sox_create_effect) createEffect = nullptr;
  decltype(&::sox_effect_options) effectOptions = nullptr;
  decltype(&::sox_delete_effect) deleteEffect = nullptr;
};

template <typename F>
bool Resolve(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

SoxApi LoadSox() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&LoadSox), &self) != 0 && self.dli_fname != nullptr)
    dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  void* library = dlopen(ARL_SOX_SONAME, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  SoxApi api;
  if (library == nullptr) return {};
  if (!Resolve(library, "sox_init", api.init) || !Resolve(library, "sox_get_globals", api.getGlobals) ||
      !Resolve(library, "sox_find_effect", api.findEffect) ||
      !Resolve(library, "sox_create_effect", api.createEffect) ||
      !Resolve(library, "sox_effect_options", api.effectOptions) ||
      !Resolve(library, "sox_delete_effect", api.deleteEffect) || api.init() != SOX_SUCCESS) {
    return {};
  }
  api.getGlobals()->output_message_handler = Quiet;
  api.getGlobals()->verbosity = 0;
  return api;
}

// The loaded libsox, or nullptr when it cannot be loaded (then no chain opens).
const SoxApi* Sox() {
  static const SoxApi api = LoadSox();
  return api.init != nullptr ? &api : nullptr;
}

// Frees an effect that was never started. libsox frees an effect's private block once per
// flow, and an effect that never started has no flows, so that block is freed here.
void DeleteUnstarted(const SoxApi& sox, sox_effect_t* e) {
  void* priv = e->priv;
  e->flows = 0;  // nothing to stop
  sox.deleteEffect(e);
  std::free(priv);
}

// Blocks shorter than this run their channels one after another (a hand-over costs more).
constexpr std::size_t kParallelFrames = 1024;

const sox_encodinginfo_t kEncoding = {SOX_ENCODING_SIGN2, 32, 0.0, sox_option_default, sox_option_default,
                                      sox_option_default, sox_false};

}  // namespace

// A second thread for the channels after the first: handlers that work on one channel at a time
// keep no state between channels, so the channels of a block run side by side.
class SoxChain::Helper {
 public:
  Helper() : thread_([this] { Loop(); }) {}
  ~Helper() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  void Start(std::function<void()> work) {
    {
      std::lock_guard lock(mutex_);
      work_ = std::move(work);
      busy_ = true;
    }
    wake_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !busy_; });
  }

 private:
  void Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || busy_; });
      if (quit_) return;
      std::function<void()> work = std::move(work_);
      lock.unlock();
      work();
      lock.lock();
      busy_ = false;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::function<void()> work_;
  bool busy_ = false;
  bool quit_ = false;
  std::thread thread_;
};

struct SoxChain::Stage {
  std::vector<sox_effect_t*> flows;  // one per channel, or one for all channels
  std::vector<std::vector<int32_t>> pending;  // per-flow output not yet interleaved
  std::vector<std::vector<int32_t>> one;      // per flow: its channel's input, taken out of the frames
  SoxChain::Helper* helper = nullptr;         // runs the channels after the first when set

  ~Stage() {
    for (sox_effect_t* e : flows) Sox()->deleteEffect(e);  // flows exist only with libsox loaded
  }

  // Runs one flow over `count` samples of its own until everything is consumed; the output is
  // appended to `out` in place.
  static void RunFlow(sox_effect_t* e, const int32_t* in, std::size_t count, std::vector<int32_t>& out) {
    std::size_t used = 0;
    while (used < count) {
      const std::size_t at = out.size();
      std::size_t isamp = count - used;
      std::size_t osamp = std::max<std::size_t>(isamp, 8192);
      out.resize(at + osamp);
      e->handler.flow(e, in + used, out.data() + at, &isamp, &osamp);
      out.resize(at + osamp);
      used += isamp;
      if (isamp == 0 && osamp == 0) break;
    }
  }

  static void RunDrain(sox_effect_t* e, std::vector<int32_t>& out) {
    for (;;) {
      const std::size_t at = out.size();
      std::size_t osamp = 8192;
      out.resize(at + osamp);
      const int rc = e->handler.drain(e, out.data() + at, &osamp);
      out.resize(at + osamp);
      if (osamp == 0 || rc == SOX_EOF) break;
    }
  }

  // Interleaves what every flow has produced so far, as far as all flows have got.
  void Gather(std::vector<int32_t>& out) {
    std::size_t frames = pending[0].size();
    for (const auto& p : pending) frames = std::min(frames, p.size());
    const std::size_t channels = pending.size();
    const std::size_t at = out.size();
    out.resize(at + frames * channels);
    int32_t* o = out.data() + at;
    for (std::size_t c = 0; c < channels; ++c) {
      const int32_t* p = pending[c].data();
      for (std::size_t i = 0; i < frames; ++i) o[i * channels + c] = p[i];
    }
    for (auto& p : pending) p.erase(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(frames));
  }

  void Flow(const int32_t* in, std::size_t count, std::vector<int32_t>& out) {
    if (flows.size() == 1) {
      RunFlow(flows[0], in, count, out);
      return;
    }
    const std::size_t channels = flows.size();
    const std::size_t frames = count / channels;
    one.resize(channels);
    auto channel = [this, in, channels, frames](std::size_t c) {
      std::vector<int32_t>& mine = one[c];
      mine.resize(frames);
      for (std::size_t i = 0; i < frames; ++i) mine[i] = in[i * channels + c];
      RunFlow(flows[c], mine.data(), frames, pending[c]);
    };
    if (helper != nullptr && frames >= kParallelFrames) {
      helper->Start([&channel, channels] {
        for (std::size_t c = 1; c < channels; ++c) channel(c);
      });
      channel(0);
      helper->Wait();
    } else {
      for (std::size_t c = 0; c < channels; ++c) channel(c);
    }
    Gather(out);
  }

  void Drain(std::vector<int32_t>& out) {
    if (flows.size() == 1) {
      RunDrain(flows[0], out);
      return;
    }
    for (std::size_t c = 0; c < flows.size(); ++c) RunDrain(flows[c], pending[c]);
    Gather(out);
  }
};

SoxChain::SoxChain() = default;
SoxChain::~SoxChain() = default;

bool SoxChain::Open(const std::vector<SoxEffectStep>& effects, double rate, int channels, int precision) {
  channels_ = channels;
  const SoxApi* sox = Sox();
  if (sox == nullptr) return false;
  for (const SoxEffectStep& step : effects) {
    const sox_effect_handler_t* handler = sox->findEffect(step.name.c_str());
    if (handler == nullptr) return false;
    auto stage = std::make_unique<Stage>();
    const bool mchan = (handler->flags & SOX_EFF_MCHAN) != 0;
    const int flowCount = mchan ? 1 : channels;
    bool null = false;
    for (int f = 0; f < flowCount; ++f) {
      sox_effect_t* e = sox->createEffect(handler);
      if (e == nullptr) return false;
      std::vector<std::string> args = step.args;
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      if (sox->effectOptions(e, static_cast<int>(argv.size()), argv.data()) != SOX_SUCCESS) {
        DeleteUnstarted(*sox, e);
        return false;
      }
      sox_signalinfo_t signal{};
      signal.rate = rate;
      signal.channels = static_cast<unsigned>(mchan ? channels : 1);
      signal.precision = static_cast<unsigned>(precision);
      signal.length = SOX_UNKNOWN_LEN;
      e->in_signal = signal;
      e->out_signal = signal;
      e->in_encoding = &kEncoding;
      e->out_encoding = &kEncoding;
      e->flow = static_cast<std::size_t>(f);
      const int rc = e->handler.start(e);
      if (rc != SOX_SUCCESS) {
        DeleteUnstarted(*sox, e);
        if (rc == SOX_EFF_NULL) {
          null = true;
          continue;
        }
        return false;
      }
      e->flows = 1;
      stage->flows.push_back(e);
    }
    if (null) continue;  // the effect would leave the sound as it is
    stage->pending.resize(stage->flows.size());
    if (stage->flows.size() > 1 && std::thread::hardware_concurrency() > 1) {
      try {
        if (!helper_) helper_ = std::make_unique<Helper>();
        stage->helper = helper_.get();
      } catch (const std::system_error&) {
        // No second thread: the channels take turns.
      }
    }
    stages_.push_back(std::move(stage));
  }
  return true;
}

void SoxChain::FlowFrom(std::size_t first, const int32_t* in, std::size_t count, std::vector<int32_t>& out) {
  if (first >= stages_.size()) {
    out.insert(out.end(), in, in + count);
    return;
  }
  // Every stage but the last writes into a scratch list the next one reads; the last appends to `out`.
  for (std::size_t i = first; i + 1 < stages_.size(); ++i) {
    std::vector<int32_t>& next = scratch_[(i - first) % 2];
    next.clear();
    stages_[i]->Flow(in, count, next);
    in = next.data();
    count = next.size();
  }
  stages_.back()->Flow(in, count, out);
}

void SoxChain::Flow(const std::vector<int32_t>& in, std::vector<int32_t>& out) { FlowFrom(0, in.data(), in.size(), out); }

void SoxChain::Drain(std::vector<int32_t>& out) {
  for (std::size_t i = 0; i < stages_.size(); ++i) {
    std::vector<int32_t> tail;
    stages_[i]->Drain(tail);
    FlowFrom(i + 1, tail.data(), tail.size(), out);
  }
}

}  // namespace arl::fx
