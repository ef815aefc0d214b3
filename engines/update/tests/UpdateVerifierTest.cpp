// The verifier library: loaded by the first check that needs it, from the program's folder only,
// and a missing or damaged one refuses every signature and checksum.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "UpdateCodes.h"
#include "UpdateTestServer.h"
#include "UpdateVerify.h"

namespace {

const std::string kLibrary = (std::filesystem::path(ARL_BIN_DIR) / "VTUpdVerify.so").string();

bool Mapped(const std::string& path) { return arltest::Mapped(std::filesystem::path(path).filename().string()); }

TEST(UpdateVerifier, IsLoadedByTheFirstCheckAndStays) {
  arl::SetUpdateVerifierFolder(ARL_BIN_DIR);  // starts unloaded
  ASSERT_FALSE(arl::UpdateVerifierLoaded());
  ASSERT_FALSE(Mapped(kLibrary));
  arltest::TempDir dir;
  const std::string file = (dir.path() / "abc.bin").string();
  arltest::WriteBytes(file, {'a', 'b', 'c'});
  EXPECT_EQ(arl::FileSha256(file), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(arl::UpdateVerifierLoaded());
  EXPECT_TRUE(Mapped(kLibrary));
  EXPECT_EQ(arl::FileSha256((dir.path() / "absent.bin").string()), "");
  EXPECT_EQ(arl::BindUpdateVerifier(), arl::kUpdateOk);
}

TEST(UpdateVerifier, MissingOrDamagedLibraryRefusesEverything) {
  arltest::TestSigningKey key;
  const QByteArray text("product=ARL32\nversion=2.0\n");
  const std::string sig = key.Sign(text).toStdString();
  arltest::TempDir dir;
  const std::string file = (dir.path() / "abc.bin").string();
  arltest::WriteBytes(file, {'a', 'b', 'c'});
  arltest::TempDir missing;
  arltest::TempDir damaged;
  arltest::WriteBytes((damaged.path() / "VTUpdVerify.so").string(), {'n', 'o', 't', ' ', 'E', 'L', 'F'});
  arltest::TempDir wrong;  // a library that loads but lacks the entry points
  std::filesystem::copy_file(std::filesystem::path(ARL_BIN_DIR) / "VTUpdARL32.so", wrong.path() / "VTUpdVerify.so");
  for (const arltest::TempDir* folder : {&missing, &damaged, &wrong}) {
    arl::SetUpdateVerifierFolder(folder->path().string());
    EXPECT_EQ(arl::BindUpdateVerifier(), arl::kUpdateNoVerifier);
    EXPECT_FALSE(arl::VerifyManifestSignature(key.publicKey(), text.toStdString(), sig));
    EXPECT_EQ(arl::FileSha256(file), "");
    EXPECT_FALSE(arl::UpdateVerifierLoaded());
  }
  // The same calls with the library in place.
  arl::SetUpdateVerifierFolder(ARL_BIN_DIR);
  EXPECT_TRUE(arl::VerifyManifestSignature(key.publicKey(), text.toStdString(), sig));
  EXPECT_EQ(arl::FileSha256(file).size(), 64u);
  EXPECT_NE(arl::UpdateCodeText(arl::kUpdateNoVerifier).find("VTUpdVerify.so"), std::string::npos);
}

}  // namespace
