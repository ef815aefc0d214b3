/*
 * Creates uniquely named empty temporary files whose names carry the creating process id, and
 * later deletes such files left behind by processes that have ended. CreateTempFile builds each
 * name from the process id and a per-process counter, and relies on an exclusive create to settle
 * races with other processes. RemoveStaleTempFiles reads the same layout back through OwnerOfName
 * and asks ProcessAlive before deleting. The writer and the reader must agree on that layout:
 * prefix, eight hex digits of process id, eight hex digits of counter, then ".tmp".
 */
#include "TempFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

namespace arl {
namespace {

// The counter is seeded once, on first call, from a random device mixed with the steady clock, so
// separate runs start at different points; the fetch_add is atomic, so threads calling at once
// each get a different value.
uint32_t NextSuffix() {
  static std::atomic<uint32_t> counter{[] {
    std::random_device rd;
    return static_cast<uint32_t>(rd()) ^
           static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }()};
  // A full-period step through 32-bit values, so names repeat only after 2^32 files.
  return counter.fetch_add(2654435761u);
}

}  // namespace

// Gives up with an empty string on an empty folder, after 1000 names that all exist already, or at
// once on any other open failure.
std::string CreateTempFile(const std::string& folder, const std::string& prefix) {
  if (folder.empty()) return {};
  const std::filesystem::path dir(folder);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char suffix[24];
    // Both values are printed as eight uppercase hex digits, e.g. prefix "OTI", pid 0x1234 and
    // counter 0xABCDEF01 give "OTI00001234ABCDEF01.tmp".
    std::snprintf(suffix, sizeof suffix, "%08X%08X", static_cast<unsigned>(::getpid()), NextSuffix());
    const std::filesystem::path candidate = dir / (prefix + suffix + ".tmp");
    // O_EXCL makes the open fail when the name exists, so two processes never both get the same
    // file; O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return candidate.string();
    }
    // EEXIST only means the name was taken, so the loop tries the next counter value; anything
    // else, such as a missing folder or no permission, ends the attempt.
    if (errno != EEXIST) return {};
  }
  return {};
}

namespace {

// The process id in a name "<prefix><8 hex><8 hex>.tmp"; -1 when the name is not of that form.
long OwnerOfName(const std::string& name, const std::string& prefix) {
  // The length must be exactly prefix + 16 hex digits + 4 for ".tmp"; with prefix "OTI" that is 23
  // characters.
  if (name.size() != prefix.size() + 16 + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - 4, 4, ".tmp") != 0)
    return -1;
  long pid = 0;
  for (std::size_t i = prefix.size(); i < prefix.size() + 16; ++i) {
    const char c = name[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (!hex) return -1;
    // Only the first eight digits build the process id, e.g. "00001234" gives 4660; the last eight
    // are checked as hex but not used.
    if (i < prefix.size() + 8) pid = pid * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
  }
  return pid;
}

bool ProcessAlive(long pid) {
  if (pid <= 0) return true;  // not a process of its own: leave the file alone
  if (pid == static_cast<long>(::getpid())) return true;
  // Signal 0 checks for the process without sending anything; EPERM means it exists under another
  // user, so only ESRCH counts as ended.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace

// Returns 0 when the folder or prefix is empty or the folder cannot be listed.
int RemoveStaleTempFiles(const std::string& folder, const std::string& prefix) {
  if (folder.empty() || prefix.empty()) return 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return 0;
  int removed = 0;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    const long owner = OwnerOfName(name, prefix);
    if (owner < 0) continue;
    struct stat st {};
    // lstat does not follow links, so a symbolic link is not a regular file and is skipped.
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) continue;
    if (ProcessAlive(owner)) continue;
    // A failed remove is not counted and does not stop the scan.
    if (std::filesystem::remove(entry.path(), ec)) ++removed;
  }
  return removed;
}

std::string SwapExtension(const std::string& path, const std::string& extension) {
  std::filesystem::path p(path);
  p.replace_extension(extension);
  return p.string();
}

std::string SystemTempFolder() {
  std::error_code ec;
  auto dir = std::filesystem::temp_directory_path(ec);
  // Falls back to "/tmp" when the standard library cannot give a usable temporary directory.
  return ec ? std::string("/tmp") : dir.string();
}

}  // namespace arl
