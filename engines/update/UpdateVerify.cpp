/*
 * Reaches the verifier library through one lazily created ProgramLibrary used by both checks, and
 * calls Load before each use. Signatures and checksums come only from its two entry points, so
 * each check returns false or empty when the library cannot be loaded.
 */
#include "UpdateVerify.h"

#include <QByteArray>

#include "ProgramLibrary.h"
#include "UpdateCodes.h"
#include "VTUpdVerify.h"

namespace arl {
namespace {

// The vendor's release key (Ed25519, public half). Releases are signed with its private half,
// which is kept by the release manager and never stored with the sources.
constexpr UpdatePublicKey kVendorKey = {
    0x98, 0xad, 0x6c, 0x9d, 0x3f, 0x38, 0x02, 0xcc, 0x07, 0xe1, 0x14, 0xdb, 0x6f, 0x98, 0x9e, 0x7b,
    0xa3, 0x15, 0xbc, 0xd5, 0x5c, 0x0b, 0x1b, 0xea, 0xd9, 0x2f, 0xcc, 0xe6, 0x92, 0xe2, 0x15, 0xb1};

// Function-local static: built on first call, with one-time initialisation even when first calls
// race, and shared by every function below.
ProgramLibrary& Verifier() {
  static ProgramLibrary library("VTUpdVerify", {"VTUpdVerifySignature", "VTUpdFileSha256"});
  return library;
}

}  // namespace

const UpdatePublicKey& VendorUpdateKey() { return kVendorKey; }

int BindUpdateVerifier() { return Verifier().Load() ? kUpdateOk : kUpdateNoVerifier; }

bool UpdateVerifierLoaded() { return Verifier().Loaded(); }

void SetUpdateVerifierFolder(const std::string& folder) { Verifier().SetFolder(folder); }

bool VerifyManifestSignature(const UpdatePublicKey& key, std::string_view message, std::string_view signature) {
  QByteArray sig(signature.data(), static_cast<qsizetype>(signature.size()));
  // A signature of exactly 64 bytes is taken raw; any other length is trimmed and decoded as
  // base64 and must then come out at 64 bytes.
  if (sig.size() != 64) {
    auto decoded = QByteArray::fromBase64Encoding(sig.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return false;
    sig = *decoded;
  }
  if (sig.size() != 64) return false;
  // The signature's form is checked before loading, so a malformed one is refused without the
  // library; the entry point must return exactly 1.
  if (!Verifier().Load()) return false;
  const auto verify = Verifier().Function<PFN_VTUpdVerifySignature>("VTUpdVerifySignature");
  return verify(key.data(), reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                           reinterpret_cast<const unsigned char*>(sig.constData())) == 1;
}

std::string FileSha256(const std::string& path) {
  if (!Verifier().Load()) return {};
  const auto sha256 = Verifier().Function<PFN_VTUpdFileSha256>("VTUpdFileSha256");
  // Zeroed 65-byte buffer: 64 hex digits plus a terminator; only the first 64 are kept.
  char hex[65] = {};
  if (sha256(path.c_str(), hex) != 1) return {};
  return std::string(hex, 64);
}

}  // namespace arl
