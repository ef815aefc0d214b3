// A chain of libsox effect handlers (in the shared library arl_fxsox, so that every engine
// of the process shares one initialised libsox) driven block by block: samples go in through each handler's
// flow function, and after the input each handler's drain gives its tail (an echo's decay).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace arl::fx {

struct SoxEffectStep {
  std::string name;               // a libsox effect name: "equalizer", "echo", "chorus", ...
  std::vector<std::string> args;  // its options as on the sox command line
};

class __attribute__((visibility("default"))) SoxChain {
 public:
  SoxChain();
  ~SoxChain();
  SoxChain(const SoxChain&) = delete;
  SoxChain& operator=(const SoxChain&) = delete;

  // Creates and starts the handlers for interleaved 32-bit samples. False when libsox knows no
  // such effect or refuses the options. An effect that would change nothing is left out.
  bool Open(const std::vector<SoxEffectStep>& effects, double rate, int channels, int precision);
  // Runs `in` (interleaved) through every handler; appends what comes out to `out`.
  void Flow(const std::vector<int32_t>& in, std::vector<int32_t>& out);
  // Drains every handler in order, each tail running through the handlers after it.
  void Drain(std::vector<int32_t>& out);

 private:
  struct Stage;
  class Helper;
  void FlowFrom(std::size_t first, const int32_t* in, std::size_t count, std::vector<int32_t>& out);
  std::vector<std::unique_ptr<Stage>> stages_;
  std::unique_ptr<Helper> helper_;  // shared by the stages, which run one after another
  std::vector<int32_t> scratch_[2];  // between the stages of a chain of several
  int channels_ = 1;
};

}  // namespace arl::fx
