// The shell's own posted message: $04CB carries a parameter block, owned by the event and taken
// out by the receiver. Message numbers and the plain message event are in WindowMessages.h.
#pragma once

#include <memory>

#include "ParamBlock.h"
#include "WindowMessages.h"

namespace arl {

class TParamBlockMessage : public TArlMessage {
 public:
  explicit TParamBlockMessage(std::unique_ptr<ParamBlock> block)
      : TArlMessage(kMsgProcessParamBlock), block_(std::move(block)) {}

  std::unique_ptr<ParamBlock> TakeBlock() { return std::move(block_); }

 private:
  std::unique_ptr<ParamBlock> block_;
};

}  // namespace arl
