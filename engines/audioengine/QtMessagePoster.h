// The Qt side of the engines' posted messages: a TArlMessage of the message's number, posted to
// the receiving QObject (the receiver pointer the engines were given).
#pragma once

#include "WindowMessages.h"

namespace arl {

// Makes every engine post a TArlMessage to the QObject given as its receiver.
void InstallQtMessagePoster();

}  // namespace arl
