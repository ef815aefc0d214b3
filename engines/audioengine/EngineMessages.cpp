/*
 * Holds the installed poster in an atomic, so any thread may swap it or post; each post loads it
 * once and drops the message when the receiver or the poster is null.
 */
#include "EngineMessages.h"

#include <atomic>

namespace arl {
namespace {
std::atomic<MessagePoster> gPoster{nullptr};
}

MessagePoster SetMessagePoster(MessagePoster poster) { return gPoster.exchange(poster); }

void PostEngineMessage(void* receiver, uint32_t message, intptr_t wParam, intptr_t lParam) {
  const MessagePoster poster = gPoster.load();
  if (receiver != nullptr && poster != nullptr) poster(receiver, message, wParam, lParam);
}

}  // namespace arl
