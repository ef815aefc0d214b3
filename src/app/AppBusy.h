// AppBusy: the process-wide busy flag of the main thread. Set while a modal command runs and while
// the Rip window is up; a running instance refuses hand-overs while it is set.
#pragma once

namespace arl {

bool AppBusy();
void SetAppBusy(bool busy);

// Sets AppBusy for its lifetime and clears it on every exit path.
class AppBusyScope {
 public:
  AppBusyScope() { SetAppBusy(true); }
  ~AppBusyScope() { SetAppBusy(false); }
  AppBusyScope(const AppBusyScope&) = delete;
  AppBusyScope& operator=(const AppBusyScope&) = delete;
};

}  // namespace arl
