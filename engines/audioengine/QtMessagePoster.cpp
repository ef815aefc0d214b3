#include "QtMessagePoster.h"

#include <QCoreApplication>
#include <QObject>

#include "PostedMessages.h"

namespace arl {
namespace {
void PostToQObject(void* receiver, uint32_t message, intptr_t wParam, intptr_t lParam) {
  QCoreApplication::postEvent(static_cast<QObject*>(receiver), new EngineMessageEvent(message, wParam, lParam));
}
}  // namespace

void InstallQtMessagePoster() { SetMessagePoster(&PostToQObject); }

}  // namespace arl
