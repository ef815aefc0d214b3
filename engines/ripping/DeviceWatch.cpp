/*
 * Runs one background thread that turns udev events for optical drives and inotify events for CUE
 * and BIN files in the image folder into device-change messages posted to a receiver.
 * StartDeviceWatch opens the sources on the caller's thread and hands them, with an eventfd, to
 * Run. Run polls all three descriptors until the eventfd becomes readable. StopDeviceWatch makes
 * the eventfd readable, joins the thread and closes the descriptor. The single Watch instance
 * holds the thread and the wake descriptor, so only one watch exists at a time. Run owns the udev
 * and inotify resources and releases them when it leaves.
 */
#include "DeviceWatch.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "EngineMessages.h"
#include "WindowMessages.h"

namespace arl::cd {

namespace {

struct Watch {
  std::thread thread;
  int wakeFd = -1;
};

Watch& TheWatch() {
  static Watch w;
  return w;
}

// Only the name side is lowered, so `ext` must be given in lower case. For example, "Disc.CUE"
// matches ".cue".
bool EndsWith(const char* name, const char* ext) {
  const std::size_t n = std::strlen(name), e = std::strlen(ext);
  if (n < e) return false;
  for (std::size_t i = 0; i < e; ++i)
    if (std::tolower(static_cast<unsigned char>(name[n - e + i])) != ext[i]) return false;
  return true;
}

void Post(void* receiver, int code) { PostEngineMessage(receiver, kMsgDeviceChange, code, 0); }

// Returns 0 for anything to ignore: an event with no action, or a device without ID_CDROM set to
// "1".
int CodeForUdev(udev_device* dev) {
  const char* action = udev_device_get_action(dev);
  if (!action) return 0;
  const char* isCd = udev_device_get_property_value(dev, "ID_CDROM");
  if (!isCd || std::strcmp(isCd, "1") != 0) return 0;
  if (std::strcmp(action, "add") == 0) return kDeviceArrived;
  if (std::strcmp(action, "remove") == 0) return kDeviceRemoved;
  // A "change" on a CD drive reports media: ID_CDROM_MEDIA "1" means a disc is present, and
  // anything else (ejected) counts as removed.
  if (std::strcmp(action, "change") == 0) {
    const char* media = udev_device_get_property_value(dev, "ID_CDROM_MEDIA");
    return media && std::strcmp(media, "1") == 0 ? kDeviceArrived : kDeviceRemoved;
  }
  return 0;
}

int CodeForInotify(const inotify_event* ev) {
  // Events without a name, and files other than .cue or .bin, are ignored.
  if (ev->len == 0 || !(EndsWith(ev->name, ".cue") || EndsWith(ev->name, ".bin"))) return 0;
  // A new or moved-in sheet is an arrival. A new BIN alone only changes an existing image, so it
  // counts as a configuration change.
  if (ev->mask & (IN_CREATE | IN_MOVED_TO)) return EndsWith(ev->name, ".cue") ? kDeviceArrived : kDeviceConfigChanged;
  if (ev->mask & (IN_DELETE | IN_MOVED_FROM)) return kDeviceRemoved;
  if (ev->mask & IN_CLOSE_WRITE) return kDeviceConfigChanged;
  return 0;
}

// The sources are opened before StartDeviceWatch returns, so nothing that changes after it is missed.
struct Sources {
  udev* u = nullptr;
  udev_monitor* mon = nullptr;
  int udevFd = -1;
  int inFd = -1;
};

Sources Open(const std::string& folder) {
  Sources s;
  s.u = udev_new();
  s.mon = s.u ? udev_monitor_new_from_netlink(s.u, "udev") : nullptr;
  if (s.mon && udev_monitor_filter_add_match_subsystem_devtype(s.mon, "block", nullptr) >= 0 &&
      udev_monitor_enable_receiving(s.mon) >= 0)
    s.udevFd = udev_monitor_get_fd(s.mon);
  if (!folder.empty()) {
    s.inFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (s.inFd >= 0 && inotify_add_watch(s.inFd, folder.c_str(),
                                         IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
      close(s.inFd);
      s.inFd = -1;
    }
  }
  return s;
}

void Run(void* receiver, Sources src, int wakeFd) {
  udev_monitor* mon = src.mon;
  const int udevFd = src.udevFd, inFd = src.inFd;
  for (;;) {
    // poll skips negative descriptors, so a source that failed to open (-1) is simply never ready.
    pollfd fds[3] = {{wakeFd, POLLIN, 0}, {udevFd, POLLIN, 0}, {inFd, POLLIN, 0}};
    // A failed poll, such as one interrupted by a signal, is retried.
    if (poll(fds, 3, -1) < 0) continue;
    // Any activity on the wake descriptor ends the loop before the other sources are read.
    if (fds[0].revents) break;
    if (udevFd >= 0 && (fds[1].revents & POLLIN)) {
      if (udev_device* dev = udev_monitor_receive_device(mon)) {
        if (const int code = CodeForUdev(dev)) Post(receiver, code);
        udev_device_unref(dev);
      }
    }
    if (inFd >= 0 && (fds[2].revents & POLLIN)) {
      // The buffer is aligned so that events can be read in place. One read may return several
      // events.
      alignas(inotify_event) char buf[4096];
      const ssize_t n = read(inFd, buf, sizeof buf);
      bool arrived = false, removed = false, changed = false;
      for (ssize_t off = 0; n > 0 && off < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
        const int c = CodeForInotify(ev);
        arrived = arrived || c == kDeviceArrived;
        removed = removed || c == kDeviceRemoved;
        changed = changed || c == kDeviceConfigChanged;
        // Each record is the fixed header followed by `len` bytes of padded name.
        off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      }
      // One message per burst: a new sheet is an arrival even when its BIN was written with it.
      if (arrived) Post(receiver, kDeviceArrived);
      if (removed) Post(receiver, kDeviceRemoved);
      // A change is posted only when the same burst held no arrival or removal.
      if (changed && !arrived && !removed) Post(receiver, kDeviceConfigChanged);
    }
  }
  // The wake descriptor is not closed here; StopDeviceWatch closes it after the join.
  if (inFd >= 0) close(inFd);
  if (mon) udev_monitor_unref(mon);
  if (src.u) udev_unref(src.u);
}

}  // namespace

bool StartDeviceWatch(void* receiver, const std::string& imageFolder) {
  StopDeviceWatch();
  Watch& w = TheWatch();
  w.wakeFd = eventfd(0, EFD_CLOEXEC);
  if (w.wakeFd < 0) return false;
  // Open runs on the calling thread before the thread starts, and its Sources are passed to Run by
  // value.
  w.thread = std::thread(Run, receiver, Open(imageFolder), w.wakeFd);
  return true;
}

void StopDeviceWatch() {
  Watch& w = TheWatch();
  if (!w.thread.joinable()) return;
  const uint64_t one = 1;
  // Adding 1 to the eventfd counter makes it readable, which wakes poll in Run.
  if (write(w.wakeFd, &one, sizeof one) < 0) {
    // the thread is woken by the descriptor; a failed write leaves only the join below
  }
  w.thread.join();
  close(w.wakeFd);
  w.wakeFd = -1;
}

}  // namespace arl::cd
