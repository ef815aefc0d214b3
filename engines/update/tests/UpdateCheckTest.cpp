// Whole update checks against a local HTTPS server: the certificate and the signing key are made
// at run time and trusted through the check's environment, as the installed program trusts the
// system's authorities and the vendor's compiled-in key.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "TestSupport.h"
#include "UpdateCheck.h"
#include "UpdateCodes.h"
#include "UpdateFiles.h"
#include "UpdateTestServer.h"
#include "UpdateVerify.h"

namespace {

// The application lives from before the first test to after the last and is deleted before the
// program ends; then the check's network threads, whose TLS failures left OpenSSL error state
// behind, are given the time to finish their exit, so the leak check sees only our own memory.
class CoreAppEnvironment : public ::testing::Environment {
 public:
  // argc_ and argv_ are members so they outlive the application, as QCoreApplication keeps a
  // reference to argc and the argv pointer.
  void SetUp() override { app_ = new QCoreApplication(argc_, argv_); }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
    // Any count of threads left after 5 s fails the expectation.
    const int left = arltest::WaitForOtherThreadsToEnd(std::chrono::seconds(5));
    EXPECT_EQ(left, 0) << "threads still running at the end of the update tests";
  }

 private:
  int argc_ = 1;
  // Sixteen letters plus the terminator; argv_ points into this writable buffer because argv
  // entries are char*.
  char name_[17] = "arl_update_tests";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication* app_ = nullptr;
};

// Registered during static initialisation so gtest runs SetUp before the first test; gtest owns
// the environment.
[[maybe_unused]] auto* const kApp = ::testing::AddGlobalTestEnvironment(new CoreAppEnvironment);

// Records every call of the check; the mutex guards the lists and counters because one test runs
// the check on another thread while reading progress().
class ScriptedUi : public arl::UpdateUi {
 public:
  bool OfferUpdate(const std::string& installed, const std::string& offered) override {
    std::lock_guard<std::mutex> lock(mutex);
    offers.push_back(installed + " -> " + offered);
    return accept;
  }
  void Progress(uint64_t received, uint64_t total) override {
    std::lock_guard<std::mutex> lock(mutex);
    lastProgress = received;
    progressTotal = total;
    ++progressCalls;
  }
  void DownloadEnded() override { ended = true; }
  void Tell(const std::string& text, bool error) override {
    std::lock_guard<std::mutex> lock(mutex);
    (error ? errors : infos).push_back(text);
  }
  uint64_t progress() {
    std::lock_guard<std::mutex> lock(mutex);
    return lastProgress;
  }

  std::mutex mutex;
  // What OfferUpdate answers; false plays a user who declines.
  bool accept = true;
  bool ended = false;
  std::vector<std::string> offers, infos, errors;
  uint64_t lastProgress = 0, progressTotal = 0;
  int progressCalls = 0;
};

class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(cert.certificate.isNull());
    server = std::make_unique<arltest::TestUpdateServer>(cert);
    ASSERT_TRUE(server->listening());
    // An abort stays in force until reset, so one left from an earlier test would end this test's
    // checks at once.
    arl::ResetDownLoadAbort();
    env.programFolder = program.path().string();
    env.manifestUrl = server->Url(QStringLiteral("ARL32.manifest")).toStdString();
    env.installedVersion = "1.0.0";
    env.key = key.publicKey();
    env.extraTrusted = {cert.certificate};
    files = arl::UpdateFilesIn(env.programFolder, "ARL32");
    // The installed library holds the bytes "old", which ExpectNothingKept checks are untouched.
    arltest::WriteBytes(files.dataLibrary, {'o', 'l', 'd'});
  }
  void TearDown() override { arl::ResetDownLoadAbort(); }

  // Publishes a manifest for `body` (signed by `signer`), and the package itself.
  void Publish(const QString& version, const QByteArray& content, arltest::TestUpdateServer::Mode mode,
               const arltest::TestSigningKey& signer, const QByteArray& manifestFor = {}) {
    // manifestFor lets the manifest describe other bytes than the served package, for a deliberate
    // size or checksum mismatch.
    const QByteArray manifest = arltest::MakeManifest(version, QStringLiteral("pkg/VTUpdARL32-new.pkg"),
                                                      manifestFor.isNull() ? content : manifestFor);
    server->Put(QStringLiteral("ARL32.manifest"), manifest);
    server->Put(QStringLiteral("ARL32.manifest.sig"), signer.Sign(manifest));
    server->Put(QStringLiteral("pkg/VTUpdARL32-new.pkg"), content, mode);
  }
  // Counts package requests, showing whether a download was attempted at all.
  int Packages() const { return server->Requests(QStringLiteral("pkg/VTUpdARL32-new.pkg")); }
  bool Exists(const std::string& p) const { return std::filesystem::exists(p); }
  void ExpectNothingKept() const {
    EXPECT_FALSE(Exists(files.package));
    EXPECT_FALSE(Exists(files.partial));
    EXPECT_FALSE(Exists(files.manifest));
    EXPECT_EQ(arltest::ReadBytes(files.dataLibrary), (std::vector<uint8_t>{'o', 'l', 'd'}));
  }

  const arltest::TestCertificate& cert = arltest::LocalCertificate();
  arltest::TempDir program;
  arltest::TestSigningKey key;
  std::unique_ptr<arltest::TestUpdateServer> server;
  arl::UpdateEnvironment env;
  arl::UpdateFiles files;
  ScriptedUi ui;
  // 200000 'x' plus the 16-character tail: a 200016-byte package.
  const QByteArray body = QByteArray(200000, 'x') + "new data library";
};

TEST_F(UpdateCheck, NewerVersionIsOfferedDownloadedAndInstalledAtExit) {
  Publish(QStringLiteral("1.1.0"), body, arltest::TestUpdateServer::Mode::Whole, key);
  EXPECT_EQ(arl::RunUpdateCheck(env, ui, true), 0);
  EXPECT_EQ(ui.offers, (std::vector<std::string>{"1.0.0 -> 1.1.0"}));
  // Last progress and total both equal the body size: the whole package arrived and its length was
  // known.
  EXPECT_EQ(ui.lastProgress, static_cast<uint64_t>(body.size()));
  EXPECT_EQ(ui.progressTotal, static_cast<uint64_t>(body.size()));
  EXPECT_TRUE(ui.ended);
  ASSERT_EQ(ui.infos.size(), 1u);
  EXPECT_NE(ui.infos[0].find("installed when you close Auralith"), std::string::npos);
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_TRUE(Exists(files.package));
  EXPECT_FALSE(Exists(files.partial));
  // At exit the package replaces the data library.
  EXPECT_EQ(arl::InstallUpdatePackage(env.programFolder, "ARL32", key.publicKey()), 0);
  EXPECT_EQ(arltest::ReadBytes(files.dataLibrary), std::vector<uint8_t>(body.begin(), body.end()));
  EXPECT_FALSE(Exists(files.package));
}

TEST_F(UpdateCheck, WithoutTheVerifierNothingIsDownloadedOrInstalled) {
  Publish(QStringLiteral("1.1.0"), body, arltest::TestUpdateServer::Mode::Whole, key);
  arltest::TempDir empty;
  struct Restore {
    // Restores the verifier folder on every exit from the test, including a failed ASSERT, so
    // later tests find the verifier.
    ~Restore() { arl::SetUpdateVerifierFolder(ARL_BIN_DIR); }
  } restore;
  arl::SetUpdateVerifierFolder(empty.path().string());
  EXPECT_EQ(arl::RunUpdateCheck(env, ui, true), arl::kUpdateNoVerifier);
  EXPECT_EQ(ui.errors, std::vector<std::string>{arl::UpdateCodeText(arl::kUpdateNoVerifier)});
  EXPECT_TRUE(ui.offers.empty());
  EXPECT_EQ(Packages(), 0);
  ExpectNothingKept();
  // A package verified earlier is not installed at exit while the verifier is missing.
  arl::SetUpdateVerifierFolder(ARL_BIN_DIR);
  ui.errors.clear();
  ASSERT_EQ(arl::RunUpdateCheck(env, ui, true), 0);
  ASSERT_TRUE(Exists(files.package));
  arl::SetUpdateVerifierFolder(empty.path().string());
  // The kept package no longer verifies, so it is deleted instead of installed and the library
  // still reads "old".
  EXPECT_NE(arl::InstallUpdatePackage(env.programFolder, "ARL32", key.publicKey()), 0);
  EXPECT_EQ(arltest::ReadBytes(files.dataLibrary), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST_F(UpdateCheck, SameOrOlderVersionOffersNothing) {
  // "1.0.0" is equal and "0.9" older; both count as up to date.
  for (const char* version : {"1.0.0", "0.9"}) {
    ui.infos.clear();
    Publish(QString::fromLatin1(version), body, arltest::TestUpdateServer::Mode::Whole, key);
    EXPECT_EQ(arl::RunUpdateCheck(env, ui, true), 0) << version;
    ASSERT_EQ(ui.infos.size(), 1u);
    EXPECT_NE(ui.infos[0].find("latest version"), std::string::npos);
    // A check nobody asked for stays silent.
    EXPECT_EQ(arl::RunUpdateCheck(env, ui, false), 0);
    EXPECT_EQ(ui.infos.size(), 1u);
  }
  EXPECT_TRUE(ui.offers.empty());
  EXPECT_EQ(Packages(), 0);
  ExpectNothingKept();
}

TEST_F(UpdateCheck, DeclinedOfferDownloadsNothing) {
  Publish(QStringLiteral("1.1.0"), body, arltest::TestUpdateServer::Mode::Whole, key);
  ui.accept = false;
  EXPECT_EQ(arl::RunUpdateCheck(env, ui, true), arl::kUpdateCancelled);
  EXPECT_EQ(Packages(), 0);
  ExpectNothingKept();
}

TEST_F(UpdateCheck, FailuresKeepNothingAndAreTold) {
  arltest::TestSigningKey stranger;
  using Mode = arltest::TestUpdateServer::Mode;
  struct Case {
    const char* what;
    const arltest::TestSigningKey* signer;
    Mode mode;
    QByteArray manifestFor;
    int code;
    int packageRequests;
  };
  // A stranger's signature is refused before the package is requested; a checksum mismatch fails
  // after the full download; a manifest announcing 1000 bytes while 200016 arrive ends as a
  // network failure; a cut-short download may end as either code, marked -1.
  const Case cases[] = {
      {"bad signature", &stranger, Mode::Whole, {}, arl::kUpdateBadSignature, 0},
      {"wrong checksum", &key, Mode::Whole, QByteArray(body.size(), 'y'), arl::kUpdateBadPackage, 1},
      {"longer than announced", &key, Mode::Whole, body.left(1000), arl::kUpdateNetwork, 1},
      {"truncated download", &key, Mode::CutShort, {}, -1, 1},
  };
  for (const Case& c : cases) {
    // A fresh server per case, so Packages() counts only this case's requests.
    server = std::make_unique<arltest::TestUpdateServer>(cert);
    env.manifestUrl = server->Url(QStringLiteral("ARL32.manifest")).toStdString();
    ui.errors.clear();
    Publish(QStringLiteral("1.1.0"), body, c.mode, *c.signer, c.manifestFor);
    const int rc = arl::RunUpdateCheck(env, ui, true);
    if (c.code >= 0) EXPECT_EQ(rc, c.code) << c.what;
    else EXPECT_TRUE(rc == arl::kUpdateNetwork || rc == arl::kUpdateBadPackage) << c.what << " " << rc;
    EXPECT_EQ(Packages(), c.packageRequests) << c.what;
    ASSERT_EQ(ui.errors.size(), 1u) << c.what;
    EXPECT_EQ(ui.errors[0], arl::UpdateCodeText(rc)) << c.what;
    ExpectNothingKept();
    // Nothing was kept, so installing at exit has nothing to do and returns 0.
    EXPECT_EQ(arl::InstallUpdatePackage(env.programFolder, "ARL32", key.publicKey()), 0) << c.what;
    ExpectNothingKept();
  }
}

TEST_F(UpdateCheck, UntrustedServerAndPlainAddressesAreRefused) {
  Publish(QStringLiteral("1.1.0"), body, arltest::TestUpdateServer::Mode::Whole, key);
  env.extraTrusted.clear();
  // Without the test certificate the server is not trusted, and the check reports kUpdateNetwork.
  EXPECT_EQ(arl::RunUpdateCheck(env, ui, true), arl::kUpdateNetwork);
  env.extraTrusted = {cert.certificate};
  env.manifestUrl = "http://127.0.0.1:1/ARL32.manifest";
  EXPECT_EQ(arl::RunUpdateCheck(env, ui, true), arl::kUpdateNotSecure);
  EXPECT_TRUE(ui.offers.empty());
  ExpectNothingKept();
}

TEST_F(UpdateCheck, AbortEndsAStalledDownloadAtOnce) {
  Publish(QStringLiteral("1.1.0"), body, arltest::TestUpdateServer::Mode::Stall, key);
  auto check = std::async(std::launch::async, [&] { return arl::RunUpdateCheck(env, ui, true); });
  // Wait until the package is being received (the server sends a few bytes, then nothing).
  for (int i = 0; i < 200 && ui.progress() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_GT(ui.progress(), 0u);
  // Still running after 300 ms shows the download stalled; stallSeconds stays at 30, so only the
  // abort can end it within the next second.
  EXPECT_EQ(check.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);  // truly stalled
  const auto abortAt = std::chrono::steady_clock::now();
  arl::AbortDownLoadProcess();
  ASSERT_EQ(check.wait_for(std::chrono::seconds(1)), std::future_status::ready);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - abortAt);
  std::printf("abort returned after %lld ms\n", static_cast<long long>(ms.count()));
  EXPECT_EQ(check.get(), arl::kUpdateCancelled);
  EXPECT_TRUE(ui.errors.empty());
  ExpectNothingKept();
  // While the abort stands, a new check ends at once without asking the server.
  const int before = server->Requests(QStringLiteral("ARL32.manifest"));
  EXPECT_EQ(arl::RunUpdateCheck(env, ui, true), arl::kUpdateCancelled);
  // The manifest request count is unchanged: the standing abort ended the check before it
  // contacted the server.
  EXPECT_EQ(server->Requests(QStringLiteral("ARL32.manifest")), before);
}

}  // namespace
