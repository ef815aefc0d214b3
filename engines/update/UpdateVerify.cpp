#include "UpdateVerify.h"

#include <QByteArray>

#include <filesystem>
#include <mutex>

#include "ProgramFolder.h"
#include "SharedLibrary.h"
#include "UpdateCodes.h"
#include "VTUpdVerify.h"

namespace arl {
namespace {

// The vendor's release key (Ed25519, public half). Releases are signed with its private half,
// which is kept by the release manager and never stored with the sources.
constexpr UpdatePublicKey kVendorKey = {
    0x98, 0xad, 0x6c, 0x9d, 0x3f, 0x38, 0x02, 0xcc, 0x07, 0xe1, 0x14, 0xdb, 0x6f, 0x98, 0x9e, 0x7b,
    0xa3, 0x15, 0xbc, 0xd5, 0x5c, 0x0b, 0x1b, 0xea, 0xd9, 0x2f, 0xcc, 0xe6, 0x92, 0xe2, 0x15, 0xb1};

constexpr const char* kVerifierLibrary = "VTUpdVerify";  // with the platform's library suffix

struct Verifier {
  std::mutex mutex;
  std::string folder;  // empty: the program's folder
  void* handle = nullptr;
  PFN_VTUpdVerifySignature verifySignature = nullptr;
  PFN_VTUpdFileSha256 fileSha256 = nullptr;
};

Verifier& State() {
  static Verifier verifier;
  return verifier;
}

// Under the lock: loads the library by its absolute path in the chosen folder.
int BindLocked(Verifier& v) {
  if (v.handle != nullptr) return kUpdateOk;
  const std::string folder = v.folder.empty() ? ProgramFolder() : v.folder;
  if (folder.empty()) return kUpdateNoVerifier;
  const std::string path = (std::filesystem::path(folder) / (std::string(kVerifierLibrary) + SharedLibrarySuffix())).string();
  void* handle = OpenSharedLibrary(path);
  if (handle == nullptr) return kUpdateNoVerifier;
  PFN_VTUpdVerifySignature verify = nullptr;
  PFN_VTUpdFileSha256 sha = nullptr;
  if (!ResolveSharedLibraryFunction(handle, "VTUpdVerifySignature", verify) ||
      !ResolveSharedLibraryFunction(handle, "VTUpdFileSha256", sha)) {
    CloseSharedLibrary(handle);
    return kUpdateNoVerifier;
  }
  v.handle = handle;
  v.verifySignature = verify;
  v.fileSha256 = sha;
  return kUpdateOk;
}

}  // namespace

const UpdatePublicKey& VendorUpdateKey() { return kVendorKey; }

int BindUpdateVerifier() {
  Verifier& v = State();
  std::lock_guard<std::mutex> lock(v.mutex);
  return BindLocked(v);
}

bool UpdateVerifierLoaded() {
  Verifier& v = State();
  std::lock_guard<std::mutex> lock(v.mutex);
  return v.handle != nullptr;
}

void SetUpdateVerifierFolder(const std::string& folder) {
  Verifier& v = State();
  std::lock_guard<std::mutex> lock(v.mutex);
  CloseSharedLibrary(v.handle);
  v.handle = nullptr;
  v.verifySignature = nullptr;
  v.fileSha256 = nullptr;
  v.folder = folder;
}

bool VerifyManifestSignature(const UpdatePublicKey& key, std::string_view message, std::string_view signature) {
  QByteArray sig(signature.data(), static_cast<qsizetype>(signature.size()));
  if (sig.size() != 64) {
    auto decoded = QByteArray::fromBase64Encoding(sig.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return false;
    sig = *decoded;
  }
  if (sig.size() != 64) return false;
  Verifier& v = State();
  std::lock_guard<std::mutex> lock(v.mutex);
  if (BindLocked(v) != kUpdateOk) return false;
  return v.verifySignature(key.data(), reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                           reinterpret_cast<const unsigned char*>(sig.constData())) == 1;
}

std::string FileSha256(const std::string& path) {
  Verifier& v = State();
  std::lock_guard<std::mutex> lock(v.mutex);
  if (BindLocked(v) != kUpdateOk) return {};
  char hex[65] = {};
  if (v.fileSha256(path.c_str(), hex) != 1) return {};
  return std::string(hex, 64);
}

}  // namespace arl
