// Verification of update downloads: the Ed25519 signature of the manifest and the SHA-256
// checksum of the package, computed by the verifier library VTUpdVerify (OpenSSL's libcrypto)
// beside the program, which is loaded the first time it is needed and stays loaded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace arl {

using UpdatePublicKey = std::array<uint8_t, 32>;

// The vendor's public key compiled into the program.
const UpdatePublicKey& VendorUpdateKey();

// True when `signature` (64 raw bytes, or their base64 text) signs `message` under `key`.
bool VerifyManifestSignature(const UpdatePublicKey& key, std::string_view message, std::string_view signature);

// Lower-case hexadecimal SHA-256 of a file; empty when it cannot be read.
std::string FileSha256(const std::string& path);

// Loads the verifier library from the program's folder (or the folder set below) unless it is
// loaded: 0, or kUpdateNoVerifier when it is missing or lacks an entry point. Without it every
// signature is refused and no checksum is computed.
int BindUpdateVerifier();
// True once the verifier library is loaded.
bool UpdateVerifierLoaded();
// The folder the verifier library is loaded from; empty for the program's folder. Unloads it.
void SetUpdateVerifierFolder(const std::string& folder);

}  // namespace arl
