// Runs built on a libsox effect chain. Output waits in a queue and leaves in blocks the size of
// the host's buffer; after the input, the drain calls empty the chain's tail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "EngineRun.h"
#include "SoxChain.h"

namespace arl::fx {

class SoxRun : public EngineRun {
 public:
  int32_t Start(const RunSetup& setup) final;
  int32_t Process(const uint8_t* in, uint32_t inBytes, uint8_t* out, uint32_t outCapacity,
                  uint32_t& outBytes) final;

 protected:
  // The effects for this run; 0 or an ARL_FX_* code (ARL_FX_INVALID_PARAM for bad values).
  virtual int32_t Effects(const RunSetup& setup, std::vector<SoxEffectStep>& effects) = 0;

 private:
  SoxChain chain_;
  ArlWaveFormatEx format_{};
  std::vector<uint8_t> queue_;   // encoded output; bytes before head_ have been handed out
  std::size_t head_ = 0;
  std::vector<int32_t> samples_;   // this block's input, on libsox's scale
  std::vector<int32_t> produced_;  // what the chain gave for it
  bool drained_ = false;
};

}  // namespace arl::fx
