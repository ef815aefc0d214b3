/* The update verifier library (see VTUpdVerify.h). */
#include "VTUpdVerify.h"

#include <openssl/evp.h>
#include <stdio.h>

#if defined(_WIN32)
#define VTUPD_EXPORT __declspec(dllexport)
#else
#define VTUPD_EXPORT __attribute__((visibility("default")))
#endif

/* Null key or signature is refused, and so is a null message with a nonzero size. A null message
   of size 0 is checked as an empty message. The key is read as 32 raw bytes and the signature as
   64. */
VTUPD_EXPORT int VTUpdVerifySignature(const unsigned char* key, const unsigned char* message, size_t size,
                                      const unsigned char* signature) {
  EVP_PKEY* pkey = NULL;
  EVP_MD_CTX* ctx = NULL;
  int ok = 0;
  if (key == NULL || signature == NULL || (message == NULL && size > 0)) return 0;
  pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, NULL, key, 32);
  ctx = pkey != NULL ? EVP_MD_CTX_new() : NULL;
  if (ctx != NULL && EVP_DigestVerifyInit(ctx, NULL, NULL, NULL, pkey) == 1)
    ok = EVP_DigestVerify(ctx, signature, 64, message != NULL ? message : (const unsigned char*)"", size) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(pkey);
  return ok;
}

/* hex must hold 65 chars. It is emptied before anything else, so every failure after that leaves
   "". The file is hashed in 64 KiB chunks, and a read error turns into a 0 result rather than a
   partial digest. */
VTUPD_EXPORT int VTUpdFileSha256(const char* path, char* hex) {
  static const char digits[] = "0123456789abcdef";
  unsigned char buffer[65536];
  unsigned char digest[32];
  unsigned int length = 0;
  size_t n = 0;
  int ok = 0;
  FILE* file = NULL;
  EVP_MD_CTX* ctx = NULL;
  if (hex == NULL) return 0;
  hex[0] = '\0';
  if (path == NULL) return 0;
  file = fopen(path, "rb");
  if (file == NULL) return 0;
  ctx = EVP_MD_CTX_new();
  ok = ctx != NULL && EVP_DigestInit_ex(ctx, EVP_sha256(), NULL) == 1;
  while (ok && (n = fread(buffer, 1, sizeof buffer, file)) > 0) ok = EVP_DigestUpdate(ctx, buffer, n) == 1;
  if (ok && ferror(file)) ok = 0;
  if (ok) ok = EVP_DigestFinal_ex(ctx, digest, &length) == 1 && length == 32;
  EVP_MD_CTX_free(ctx);
  fclose(file);
  if (!ok) return 0;
  /* Each byte becomes two lower-case digits, high nibble first; 0x0f becomes "0f". */
  for (n = 0; n < 32; ++n) {
    hex[2 * n] = digits[digest[n] >> 4];
    hex[2 * n + 1] = digits[digest[n] & 15];
  }
  hex[64] = '\0';
  return 1;
}
