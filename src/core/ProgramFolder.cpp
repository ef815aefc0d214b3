/*
 * Gets the running executable's path, from the module file name on Windows or from /proc/self/exe
 * elsewhere, and returns its parent folder.
 */
#include "ProgramFolder.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>

#include <iterator>
#endif

namespace arl {

std::string ProgramFolder() {
#if defined(_WIN32)
  wchar_t buffer[32768];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  // A count equal to the buffer size means the path was cut short, so truncation is treated like
  // failure.
  if (n == 0 || n >= std::size(buffer)) return {};
  return std::filesystem::path(std::wstring(buffer, n)).parent_path().string();
#else
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
#endif
}

}  // namespace arl
