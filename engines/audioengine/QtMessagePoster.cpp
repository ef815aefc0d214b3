/*
 * Turns engine messages into Qt events: once installed, a posted message becomes a TArlMessage
 * queued for the receiver, which must be a QObject.
 */
#include "QtMessagePoster.h"

#include <QCoreApplication>
#include <QObject>

#include "EngineMessages.h"

namespace arl {
namespace {
void PostToQObject(void* receiver, uint32_t message, intptr_t wParam, intptr_t lParam) {
  QCoreApplication::postEvent(static_cast<QObject*>(receiver), new TArlMessage(static_cast<int>(message), wParam, lParam));
}
}  // namespace

void InstallQtMessagePoster() { SetMessagePoster(&PostToQObject); }

}  // namespace arl
