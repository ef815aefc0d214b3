// Verification of update downloads with OpenSSL's libcrypto: the Ed25519 signature of the
// manifest and the SHA-256 checksum of the package.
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

}  // namespace arl
