/*
 * Derives every update file's path from the program folder and product tag, reads the installed
 * data library's version, checks a kept package against its signed manifest, and swaps the package
 * in for the data library at exit. InstallUpdatePackage takes all its paths from UpdateFilesIn and
 * calls PackageIsVerified before any rename. Renames go through the passed RenameFile. The
 * filesystem calls pass error codes instead of throwing.
 */
#include "UpdateFiles.h"

#include <QFile>
#include <QLibrary>

#include <chrono>
#include <filesystem>
#include <thread>

#include "UpdateCodes.h"
#include "UpdateManifest.h"

namespace arl {
namespace {

#if defined(_WIN32)
constexpr const char* kLibrarySuffix = ".dll";
#elif defined(__APPLE__)
constexpr const char* kLibrarySuffix = ".dylib";
#else
constexpr const char* kLibrarySuffix = ".so";
#endif

// Shared by the rename loop and the delete loop; with the 20 ms Pause after each failure, one loop
// waits about 200 ms at most.
constexpr int kAttempts = 10;

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool Remove(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return !Exists(path);
}

// Empty both when the file cannot be opened and when it is larger than `limit`; PackageIsVerified
// refuses an empty manifest either way.
std::string ReadSmallFile(const std::string& path, size_t limit) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly) || f.size() > static_cast<qint64>(limit)) return {};
  return f.readAll().toStdString();
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

}  // namespace

// Example: folder /opt/p and tag ARL32 give /opt/p/VTUpdARL32.so on Linux, then VTUpdARL32.pkg,
// and .pkg.manifest, .pkg.sig and .pkg.part, which all extend the package name.
UpdateFiles UpdateFilesIn(const std::string& folder, const std::string& productTag) {
  const std::filesystem::path base = std::filesystem::path(folder) / ("VTUpd" + productTag);
  UpdateFiles files;
  files.dataLibrary = base.string() + kLibrarySuffix;
  files.package = base.string() + ".pkg";
  files.manifest = files.package + ".manifest";
  files.signature = files.package + ".sig";
  files.partial = files.package + ".part";
  return files;
}

// The text is copied into a std::string before unload, since the returned pointer may point into
// the library's memory; a library that cannot load or lacks the entry gives empty.
std::string InstalledDataVersion(const std::string& dataLibrary) {
  QLibrary library(QString::fromStdString(dataLibrary));
  using VersionFn = const char* (*)();
  auto fn = reinterpret_cast<VersionFn>(library.resolve("VTUpdDataVersion"));
  std::string version = fn ? std::string(fn()) : std::string();
  library.unload();
  return version;
}

// Cheapest checks first: signature over the kept manifest text, then its parse, then the file
// size, and only then the SHA-256 of the whole package. A verifier that cannot load makes the
// signature check fail, so the result is false.
bool PackageIsVerified(const UpdateFiles& files, const UpdatePublicKey& key) {
  const std::string manifestText = ReadSmallFile(files.manifest, kMaxManifestBytes);
  const std::string signature = ReadSmallFile(files.signature, 1024);
  if (manifestText.empty() || !VerifyManifestSignature(key, manifestText, signature)) return false;
  const auto manifest = ParseUpdateManifest(manifestText);
  if (!manifest) return false;
  std::error_code ec;
  const auto size = std::filesystem::file_size(files.package, ec);
  return !ec && size == manifest->size && FileSha256(files.package) == manifest->sha256;
}

bool RenameFileOnDisk(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return !ec;
}

int InstallUpdatePackage(const std::string& folder, const std::string& productTag, const UpdatePublicKey& key,
                         const RenameFile& rename) {
  const UpdateFiles files = UpdateFilesIn(folder, productTag);
  Remove(files.partial);  // a download cut short by the exit is never installed
  if (!Exists(files.package)) return kUpdateOk;
  int result = kUpdateOk;
  if (!PackageIsVerified(files, key)) {
    result = kUpdateBadPackage;
  } else {
    const std::string old = files.dataLibrary + ".old";
    if (Exists(old)) Remove(old);
    const bool hadLibrary = Exists(files.dataLibrary);
    // Defaults to rwxr-xr-x for a library that does not exist yet; an existing library's
    // permissions are read and copied onto the replacement.
    std::filesystem::perms perms = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                   std::filesystem::perms::others_exec;
    std::error_code ec;
    if (hadLibrary) perms = std::filesystem::status(files.dataLibrary, ec).permissions();
    // If the current library cannot be moved aside, the package is not moved either; it is deleted
    // below and the library stays as it was.
    if (hadLibrary && !rename(files.dataLibrary, old)) {
      result = kUpdateFileError;
    } else {
      bool moved = false;
      for (int attempt = 0; attempt < kAttempts && !moved; ++attempt) {
        moved = rename(files.package, files.dataLibrary);
        if (!moved) Pause();
      }
      if (moved) {
        std::filesystem::permissions(files.dataLibrary, perms, ec);
      } else {
        // Puts the previous library back; this rename's result is not checked and the code is
        // kUpdateFileError either way.
        if (hadLibrary) rename(old, files.dataLibrary);
        result = kUpdateFileError;
      }
    }
  }
  // Runs on every path, so a package that failed verification or could not be moved is gone before
  // the next exit; manifest and signature get one removal each.
  for (int attempt = 0; attempt < kAttempts && Exists(files.package); ++attempt)
    if (!Remove(files.package)) Pause();
  Remove(files.manifest);
  Remove(files.signature);
  return result;
}

}  // namespace arl
