#include "AppBusy.h"

namespace arl {
namespace {
bool g_busy = false;  // main thread only
}

bool AppBusy() { return g_busy; }
void SetAppBusy(bool busy) { g_busy = busy; }

}  // namespace arl
