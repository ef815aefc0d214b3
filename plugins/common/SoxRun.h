// Runs built on a libsox effect chain. Output waits in a queue and leaves in blocks the size of
// the host's buffer; after the input, the drain calls empty the chain's tail.
#pragma once

#include <deque>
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
  std::deque<uint8_t> queue_;
  bool drained_ = false;
};

}  // namespace arl::fx
