// Messages posted to a window: custom event types that carry the message number and its two
// numbers. A message may own a payload (the parameter block of $04CB), freed with the event.
#pragma once

#include <QEvent>

#include <cstdint>
#include <memory>

#include "ParamBlock.h"

namespace arl {

inline constexpr int kMsgHandOver = 0x004A;
inline constexpr int kMsgPlaybackEnded = 0x0465;
inline constexpr int kMsgWorkspaceCopied = 0x04C9;
inline constexpr int kMsgOverviewMoved = 0x04CA;
inline constexpr int kMsgProcessParamBlock = 0x04CB;
inline constexpr int kMsgPlaybackVolume = 0x07E9;
inline constexpr int kMsgRecordVolume = 0x07EA;
inline constexpr int kMsgRecordSource = 0x07EB;

// The event type of message `number`.
inline QEvent::Type MessageEventType(int number) { return static_cast<QEvent::Type>(QEvent::User + number); }

class TArlMessage : public QEvent {
 public:
  TArlMessage(int number, std::intptr_t wParam = 0, std::intptr_t lParam = 0)
      : QEvent(MessageEventType(number)), number_(number), wParam_(wParam), lParam_(lParam) {}

  int number() const { return number_; }
  std::intptr_t wParam() const { return wParam_; }
  std::intptr_t lParam() const { return lParam_; }

  // The parameter block of $04CB; taken out by the receiver.
  void SetBlock(std::unique_ptr<ParamBlock> block) { block_ = std::move(block); }
  std::unique_ptr<ParamBlock> TakeBlock() { return std::move(block_); }

 private:
  int number_;
  std::intptr_t wParam_;
  std::intptr_t lParam_;
  std::unique_ptr<ParamBlock> block_;
};

}  // namespace arl
