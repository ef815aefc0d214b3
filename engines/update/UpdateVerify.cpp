#include "UpdateVerify.h"

#include <openssl/evp.h>

#include <QByteArray>

#include <cstdio>
#include <memory>

namespace arl {
namespace {

// The vendor's release key (Ed25519, public half). Releases are signed with its private half,
// which is kept by the release manager and never stored with the sources.
constexpr UpdatePublicKey kVendorKey = {
    0x98, 0xad, 0x6c, 0x9d, 0x3f, 0x38, 0x02, 0xcc, 0x07, 0xe1, 0x14, 0xdb, 0x6f, 0x98, 0x9e, 0x7b,
    0xa3, 0x15, 0xbc, 0xd5, 0x5c, 0x0b, 0x1b, 0xea, 0xd9, 0x2f, 0xcc, 0xe6, 0x92, 0xe2, 0x15, 0xb1};

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
struct FileClose {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

const UpdatePublicKey& VendorUpdateKey() { return kVendorKey; }

bool VerifyManifestSignature(const UpdatePublicKey& key, std::string_view message, std::string_view signature) {
  QByteArray sig(signature.data(), static_cast<qsizetype>(signature.size()));
  if (sig.size() != 64) {
    auto decoded = QByteArray::fromBase64Encoding(sig.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return false;
    sig = *decoded;
  }
  if (sig.size() != 64) return false;
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
  if (!pkey) return false;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.constData()), 64,
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::string FileSha256(const std::string& path) {
  std::unique_ptr<FILE, FileClose> f(std::fopen(path.c_str(), "rb"));
  if (!f) return {};
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return {};
  unsigned char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0)
    if (EVP_DigestUpdate(ctx.get(), buffer, n) != 1) return {};
  if (std::ferror(f.get())) return {};
  unsigned char digest[32];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &len) != 1 || len != 32) return {};
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

}  // namespace arl
