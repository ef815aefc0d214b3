/* The update verifier: the Ed25519 check of an update manifest's signature and the SHA-256 of a
   downloaded package, on OpenSSL's libcrypto. A library of its own beside the program, loaded the
   first time an update is verified, so that libcrypto is not mapped by every start of the
   program. Plain C: only these two functions cross. */
#ifndef VTUPDVERIFY_H
#define VTUPDVERIFY_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the 64 bytes at `signature` sign the `size` bytes at `message` under the 32-byte
   Ed25519 public key at `key`; 0 otherwise (also for null arguments). */
int VTUpdVerifySignature(const unsigned char* key, const unsigned char* message, size_t size,
                         const unsigned char* signature);

/* Writes the lower-case hexadecimal SHA-256 of the file at `path` into `hex` (64 characters and a
   terminating zero) and returns 1; 0 when the file cannot be read (then `hex` is ""). */
int VTUpdFileSha256(const char* path, char* hex);

typedef int (*PFN_VTUpdVerifySignature)(const unsigned char*, const unsigned char*, size_t, const unsigned char*);
typedef int (*PFN_VTUpdFileSha256)(const char*, char*);

#ifdef __cplusplus
}
#endif

#endif
