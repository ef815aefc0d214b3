// The Qt side of the engines' posted messages: an event whose type is the message's number,
// posted to the receiving QObject (the receiver pointer the engines were given).
#pragma once

#include <QEvent>

#include <cstdint>

namespace arl {

class EngineMessageEvent : public QEvent {
 public:
  EngineMessageEvent(uint32_t message, intptr_t wParam, intptr_t lParam)
      : QEvent(static_cast<QEvent::Type>(message)), wParam_(wParam), lParam_(lParam) {}
  uint32_t message() const { return static_cast<uint32_t>(type()); }
  intptr_t wParam() const { return wParam_; }
  intptr_t lParam() const { return lParam_; }

 private:
  intptr_t wParam_;
  intptr_t lParam_;
};

// Makes every engine post EngineMessageEvent to the QObject given as its receiver.
void InstallQtMessagePoster();

}  // namespace arl
