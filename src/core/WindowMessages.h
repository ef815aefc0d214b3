// Messages posted to a window, as one event type per message number: the numbers every part of
// the program posts or receives, and the event that carries a message's two numbers.
#pragma once

#include <QEvent>

#include <cstdint>

namespace arl {

inline constexpr int kMsgHandOver = 0x004A;
inline constexpr int kMsgDeviceChange = 0x0219;
inline constexpr int kMsgRipMixerChanged = 0x03D1;
inline constexpr int kMsgPlaybackEnded = 0x0465;
inline constexpr int kMsgWorkspaceCopied = 0x04C9;
inline constexpr int kMsgOverviewMoved = 0x04CA;
inline constexpr int kMsgProcessParamBlock = 0x04CB;
inline constexpr int kMsgPlaybackVolumeChanged = 0x07E9;
inline constexpr int kMsgRecordVolumeChanged = 0x07EA;
inline constexpr int kMsgRecordSourceChanged = 0x07EB;

// The event type of message `number` (kept clear of Qt's own event types).
inline QEvent::Type MessageEventType(int number) { return static_cast<QEvent::Type>(QEvent::User + number); }

class TArlMessage : public QEvent {
 public:
  explicit TArlMessage(int number, std::intptr_t wParam = 0, std::intptr_t lParam = 0)
      : QEvent(MessageEventType(number)), number_(number), wParam_(wParam), lParam_(lParam) {}

  int number() const { return number_; }
  std::intptr_t wParam() const { return wParam_; }
  std::intptr_t lParam() const { return lParam_; }

 private:
  int number_;
  std::intptr_t wParam_;
  std::intptr_t lParam_;
};

}  // namespace arl
