// The installation of a downloaded package at exit: only a package that still verifies replaces
// the data library, through its ".old" name; everything else is deleted.
#include <gtest/gtest.h>

#include <QByteArray>

#include <filesystem>

#include "TestSupport.h"
#include "UpdateCodes.h"
#include "UpdateFiles.h"
#include "UpdateTestServer.h"

namespace {

// Converts to the byte vector that WriteBytes takes and ReadBytes returns, so file contents can be
// compared with EXPECT_EQ.
std::vector<uint8_t> Bytes(const QByteArray& a) { return {a.begin(), a.end()}; }

class UpdateInstall : public ::testing::Test {
 protected:
  // Every test gets the file names for product ARL32 inside its own temporary folder, so tests
  // never see each other's files.
  void SetUp() override { files = arl::UpdateFilesIn(dir.path().string(), "ARL32"); }
  // A package as a finished download leaves it: the package, its manifest and signature.
  void PlacePackage(const QByteArray& body, const QByteArray& manifest, const QByteArray& signature) {
    arltest::WriteBytes(files.package, Bytes(body));
    arltest::WriteBytes(files.manifest, Bytes(manifest));
    arltest::WriteBytes(files.signature, Bytes(signature));
  }
  // The manifest is built over the exact body and signed with the fixture key, so an install that
  // checks against key.publicKey() accepts it.
  void PlaceVerified(const QByteArray& body) {
    const QByteArray manifest = arltest::MakeManifest(QStringLiteral("1.1.0"), QStringLiteral("p.pkg"), body);
    PlacePackage(body, manifest, key.Sign(manifest));
  }
  bool Exists(const std::string& p) { return std::filesystem::exists(p); }
  // Whatever the outcome, an install run must leave no package, manifest, signature or partial
  // download behind.
  void ExpectPackageGone() {
    EXPECT_FALSE(Exists(files.package));
    EXPECT_FALSE(Exists(files.manifest));
    EXPECT_FALSE(Exists(files.signature));
    EXPECT_FALSE(Exists(files.partial));
  }

  arltest::TempDir dir;
  arltest::TestSigningKey key;
  arl::UpdateFiles files;
  const QByteArray oldLibrary = "old data library";
  const QByteArray newLibrary = "new data library, version 1.1.0";
};

TEST_F(UpdateInstall, FileNamesSitBesideTheProgram) {
  EXPECT_EQ(std::filesystem::path(files.dataLibrary).filename(), "VTUpdARL32.so");
  EXPECT_EQ(std::filesystem::path(files.package).filename(), "VTUpdARL32.pkg");
  EXPECT_EQ(std::filesystem::path(files.partial).filename(), "VTUpdARL32.pkg.part");
  EXPECT_EQ(std::filesystem::path(files.package).parent_path(), dir.path());
}

TEST_F(UpdateInstall, VerifiedPackageReplacesTheLibraryThroughOld) {
  arltest::WriteBytes(files.dataLibrary, Bytes(oldLibrary));
  // A stale ".old" must be overwritten by the library being replaced, not kept.
  arltest::WriteBytes(files.dataLibrary + ".old", Bytes("an older one"));
  PlaceVerified(newLibrary);
  EXPECT_EQ(arl::InstallUpdatePackage(dir.path().string(), "ARL32", key.publicKey()), 0);
  EXPECT_EQ(arltest::ReadBytes(files.dataLibrary), Bytes(newLibrary));
  EXPECT_EQ(arltest::ReadBytes(files.dataLibrary + ".old"), Bytes(oldLibrary));
  ExpectPackageGone();
  // Nothing left to do the next time.
  EXPECT_EQ(arl::InstallUpdatePackage(dir.path().string(), "ARL32", key.publicKey()), 0);
  EXPECT_EQ(arltest::ReadBytes(files.dataLibrary), Bytes(newLibrary));
}

TEST_F(UpdateInstall, UnverifiedPackagesAndPartialDownloadsAreDeletedNotInstalled) {
  arltest::TestSigningKey stranger;
  const QByteArray manifest = arltest::MakeManifest(QStringLiteral("1.1.0"), QStringLiteral("p.pkg"), newLibrary);
  struct Case {
    const char* what;
    QByteArray body, manifest, signature;
  };
  // Each case fails a different check: the wrong key, a body one byte longer than the manifest
  // says, an empty signature, and a body that matches neither the size nor the checksum.
  const Case cases[] = {
      {"signed by another key", newLibrary, manifest, stranger.Sign(manifest)},
      {"changed after download", newLibrary + "!", manifest, key.Sign(manifest)},
      {"no signature", newLibrary, manifest, QByteArray()},
      {"manifest of other bytes", "other", manifest, key.Sign(manifest)},
  };
  for (const Case& c : cases) {
    // The library is rewritten on every pass, so each case starts from the same state.
    arltest::WriteBytes(files.dataLibrary, Bytes(oldLibrary));
    PlacePackage(c.body, c.manifest, c.signature);
    arltest::WriteBytes(files.partial, Bytes("half"));
    EXPECT_EQ(arl::InstallUpdatePackage(dir.path().string(), "ARL32", key.publicKey()), arl::kUpdateBadPackage) << c.what;
    EXPECT_EQ(arltest::ReadBytes(files.dataLibrary), Bytes(oldLibrary)) << c.what;
    // No ".old" appears, so the library is never moved aside when verification fails.
    EXPECT_FALSE(Exists(files.dataLibrary + ".old")) << c.what;
    ExpectPackageGone();
  }
  // A partial download alone is removed too.
  arltest::WriteBytes(files.partial, Bytes("half"));
  // A partial download with no package is not an error: the result is 0 and the file is gone.
  EXPECT_EQ(arl::InstallUpdatePackage(dir.path().string(), "ARL32", key.publicKey()), 0);
  EXPECT_FALSE(Exists(files.partial));
}

TEST_F(UpdateInstall, TenFailedAttemptsPutTheOldLibraryBack) {
  arltest::WriteBytes(files.dataLibrary, Bytes(oldLibrary));
  PlaceVerified(newLibrary);
  int packageMoves = 0;
  // This hook fails every move of the package into the library's name and passes all other renames
  // to the real one. The library can then be moved to ".old" and must be put back.
  const auto rename = [&](const std::string& from, const std::string& to) {
    if (from == files.package) {
      ++packageMoves;
      return false;  // the library's name stays taken
    }
    return arl::RenameFileOnDisk(from, to);
  };
  EXPECT_EQ(arl::InstallUpdatePackage(dir.path().string(), "ARL32", key.publicKey(), rename), arl::kUpdateFileError);
  // Exactly ten attempts are made before the install gives up with kUpdateFileError.
  EXPECT_EQ(packageMoves, 10);
  // The old library is back under its own name and no ".old" copy is left.
  EXPECT_EQ(arltest::ReadBytes(files.dataLibrary), Bytes(oldLibrary));
  EXPECT_FALSE(Exists(files.dataLibrary + ".old"));
  ExpectPackageGone();
}

TEST_F(UpdateInstall, SucceedsOnALaterAttempt) {
  arltest::WriteBytes(files.dataLibrary, Bytes(oldLibrary));
  PlaceVerified(newLibrary);
  int packageMoves = 0;
  const auto rename = [&](const std::string& from, const std::string& to) {
    // The first three moves of the package fail and the fourth goes through.
    if (from == files.package && ++packageMoves < 4) return false;
    return arl::RenameFileOnDisk(from, to);
  };
  EXPECT_EQ(arl::InstallUpdatePackage(dir.path().string(), "ARL32", key.publicKey(), rename), 0);
  // No further attempt is made once one succeeds.
  EXPECT_EQ(packageMoves, 4);
  EXPECT_EQ(arltest::ReadBytes(files.dataLibrary), Bytes(newLibrary));
}

}  // namespace
