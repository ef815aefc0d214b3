// Watches for disc and drive changes and tells the Rip window with message $0219: libudev
// reports media inserted or removed in an optical drive and drives coming or going; inotify
// reports CUE sheets and BIN files appearing, disappearing or being rewritten in the disc-image
// folder. wParam is the event code: 0x8000 arrived, 0x8004 removed, 0x0018 changed.
#pragma once

#include <string>

namespace arl::cd {

inline constexpr int kDeviceArrived = 0x8000;
inline constexpr int kDeviceRemoved = 0x8004;
inline constexpr int kDeviceConfigChanged = 0x0018;

// Starts the watch thread (a running watch is stopped first); `imageFolder` may be empty.
bool StartDeviceWatch(void* receiver, const std::string& imageFolder);
void StopDeviceWatch();

}  // namespace arl::cd
