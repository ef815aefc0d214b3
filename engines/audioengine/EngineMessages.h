// How the engines tell a window that something happened without knowing any widget: a receiver
// is an opaque pointer registered by the caller; a poster installed once by the program (the Qt
// adapter posts an event of the message's number) delivers the message on the receiver's thread.
#pragma once

#include <cstdint>

#include "WindowMessages.h"

namespace arl {

// Delivers `message` to `receiver`; must be safe to call from any thread.
using MessagePoster = void (*)(void* receiver, uint32_t message, intptr_t wParam, intptr_t lParam);

// Installs the poster every engine uses (nullptr: messages are dropped). Returns the previous one.
MessagePoster SetMessagePoster(MessagePoster poster);
// Posts through the installed poster; nothing happens without a receiver or a poster.
void PostEngineMessage(void* receiver, uint32_t message, intptr_t wParam, intptr_t lParam);

}  // namespace arl
