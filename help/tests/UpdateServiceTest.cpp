// The update commands as the editor runs them, with the real user interface on the prompt seam and
// a local HTTPS server: one check at a time, the lock shared with other programs, the stop at
// shutdown, cancelling the download, the missing data library, and the install at exit.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLockFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <functional>

#include "Prompt.h"
#include "QtTestApp.h"
#include "QtUpdateUi.h"
#include "TestSupport.h"
#include "UpdateCodes.h"
#include "UpdateFiles.h"
#include "UpdateService.h"
#include "UpdateTestServer.h"

namespace {

using Mode = arltest::TestUpdateServer::Mode;

// Runs the main thread's events until `done` holds or `seconds` pass; true when it held.
bool SpinUntil(const std::function<bool()>& done, int seconds = 20) {
  // The deadline is checked before each round, so a done() that already holds returns at once.
  // Each round processes events for up to 20 ms and then sleeps 5 ms, so the worker's queued
  // prompts and progress updates reach the main thread while the test waits.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// Each test gets its own program folder, lock folder, signing key and local HTTPS server. The data
// library starts as the three bytes "old", so a test can tell whether the install replaced it.
class UpdateServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(cert.certificate.isNull());
    server = std::make_unique<arltest::TestUpdateServer>(cert);
    files = arl::UpdateFilesIn(program.path().string(), "ARL32");
    arltest::WriteBytes(files.dataLibrary, {'o', 'l', 'd'});
  }
  // The service uses the temporary folders and the test key. Its check runs RunUpdateCheck against
  // the local manifest, with installed version 1.0.0 and the server's certificate trusted.
  // endApplication only counts calls, so the test process keeps running.
  std::unique_ptr<arl::UpdateService> MakeService() {
    arl::UpdateService::Options options;
    options.programFolder = program.path().string();
    options.lockFolder = locks.path().string();
    options.key = key.publicKey();
    options.endApplication = [this] { ++endRequests; };
    options.check = [this](arl::UpdateUi& talk) {
      arl::UpdateEnvironment env;
      env.programFolder = program.path().string();
      env.manifestUrl = server->Url(QStringLiteral("ARL32.manifest")).toStdString();
      env.installedVersion = "1.0.0";
      env.key = key.publicKey();
      env.extraTrusted = {cert.certificate};
      return arl::RunUpdateCheck(env, talk, true);
    };
    return std::make_unique<arl::UpdateService>(std::move(options), ui);
  }
  // The manifest names the package and is signed with the test key. The mode decides how the
  // server delivers the package body: whole or stalled.
  void Publish(const QString& version, Mode mode) {
    const QByteArray manifest = arltest::MakeManifest(version, QStringLiteral("VTUpdARL32-2.pkg"), body);
    server->Put(QStringLiteral("ARL32.manifest"), manifest);
    server->Put(QStringLiteral("ARL32.manifest.sig"), key.Sign(manifest));
    server->Put(QStringLiteral("VTUpdARL32-2.pkg"), body, mode);
  }
  int Requests(const char* path) const { return server->Requests(QString::fromLatin1(path)); }
  bool Exists(const std::string& p) const { return std::filesystem::exists(p); }
  // After a cancelled or stopped check, neither the package nor the partial download may remain,
  // and the data library must still hold "old".
  void ExpectNothingKept() const {
    EXPECT_FALSE(Exists(files.package));
    EXPECT_FALSE(Exists(files.partial));
    EXPECT_EQ(arltest::ReadBytes(files.dataLibrary), (std::vector<uint8_t>{'o', 'l', 'd'}));
  }

  const arltest::TestCertificate& cert = arltest::LocalCertificate();
  arltest::TempDir program, locks;
  arltest::TestSigningKey key;
  std::unique_ptr<arltest::TestUpdateServer> server;
  arl::UpdateFiles files;
  arl::ScriptedPrompts prompts;
  arl::TQtUpdateUi ui;
  int endRequests = 0;
  const QByteArray body = QByteArray(300000, 'n');
};

TEST_F(UpdateServiceTest, OfferedDownloadedToldAndInstalledAtExit) {
  Publish(QStringLiteral("2.0.0"), Mode::Whole);
  prompts.AnswerBox(arl::PromptAnswer::Yes);
  auto service = MakeService();
  ASSERT_TRUE(service->CheckForUpdate());
  ASSERT_TRUE(SpinUntil([&] { return !service->Running(); }));
  // The second message box can arrive after Running() turns false, so this waits up to two more
  // seconds for it. The size check below does the asserting.
  SpinUntil([&] { return prompts.boxes().size() >= 2; }, 2);
  EXPECT_EQ(service->LastResult(), 0);
  ASSERT_EQ(prompts.boxes().size(), 2u);
  EXPECT_EQ(prompts.boxes()[0].buttons, arl::PromptButtons::YesNo);
  EXPECT_NE(prompts.boxes()[0].text.find("2.0.0 (you have 1.0.0)"), std::string::npos);
  EXPECT_EQ(prompts.boxes()[1].icon, arl::PromptIcon::Information);
  EXPECT_NE(prompts.boxes()[1].text.find("installed when you close Auralith"), std::string::npos);
  EXPECT_TRUE(Exists(files.package));
  // No check runs here, so StopCheck returns without waiting. InstallAtExit then moves the old
  // library to ".old", puts the package body in its place and removes the package.
  service->StopCheck();
  EXPECT_EQ(service->InstallAtExit(), 0);
  EXPECT_EQ(arltest::ReadBytes(files.dataLibrary), std::vector<uint8_t>(body.begin(), body.end()));
  EXPECT_TRUE(Exists(files.dataLibrary + ".old"));
  EXPECT_FALSE(Exists(files.package));
}

TEST_F(UpdateServiceTest, StopAtShutdownEndsAStalledDownloadAndOnlyOneCheckRuns) {
  Publish(QStringLiteral("2.0.0"), Mode::Stall);
  prompts.AnswerBox(arl::PromptAnswer::Yes);
  auto service = MakeService();
  ASSERT_TRUE(service->CheckForUpdate());
  // The check is in the middle of its download once the package has been requested once and the
  // progress dialog exists.
  ASSERT_TRUE(SpinUntil([&] { return Requests("VTUpdARL32-2.pkg") == 1 && ui.ProgressDialog() != nullptr; }));
  // A second request while the first is still running returns false and starts nothing.
  EXPECT_FALSE(service->CheckForUpdate());  // one check at a time
  EXPECT_TRUE(service->Running());
  const auto stopAt = std::chrono::steady_clock::now();
  // The stop must end the stalled download in under a second; the measured time is printed to the
  // test log.
  service->StopCheck();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopAt);
  std::printf("shutdown stop returned after %lld ms\n", static_cast<long long>(ms.count()));
  EXPECT_LT(ms.count(), 1000);
  EXPECT_FALSE(service->Running());
  EXPECT_EQ(service->LastResult(), arl::kUpdateCancelled);
  // No verified package is there, so the install at exit does nothing and returns 0.
  EXPECT_EQ(service->InstallAtExit(), 0);
  ExpectNothingKept();
}

TEST_F(UpdateServiceTest, CancelInTheProgressDialogDeletesTheDownload) {
  Publish(QStringLiteral("2.0.0"), Mode::Stall);
  prompts.AnswerBox(arl::PromptAnswer::Yes);
  auto service = MakeService();
  ASSERT_TRUE(service->CheckForUpdate());
  ASSERT_TRUE(SpinUntil([&] { return ui.ProgressDialog() != nullptr && ui.ProgressDialog()->value() > 0; }));
  // findChild returns the dialog's first QPushButton child, which is clicked here as its cancel
  // button.
  ui.ProgressDialog()->findChild<QPushButton*>()->click();
  ASSERT_TRUE(SpinUntil([&] { return !service->Running(); }, 2));
  EXPECT_EQ(service->LastResult(), arl::kUpdateCancelled);
  ExpectNothingKept();
}

// Another program's lock on the same file holds the check back. It counts as running but requests
// nothing until the lock is released. It then finds 1.0.0, the installed version, and only tells
// the user they have the latest version.
TEST_F(UpdateServiceTest, ACheckWaitsForTheLockHeldByAnotherProgram) {
  Publish(QStringLiteral("1.0.0"), Mode::Whole);
  auto service = MakeService();
  QLockFile other(QString::fromStdString(service->LockFilePath()));
  ASSERT_TRUE(other.tryLock(0));
  ASSERT_TRUE(service->CheckForUpdate());
  // The condition never holds, so this just processes events for one second.
  SpinUntil([] { return false; }, 1);  // a second of waiting
  EXPECT_TRUE(service->Running());
  EXPECT_EQ(Requests("ARL32.manifest"), 0);
  other.unlock();
  ASSERT_TRUE(SpinUntil([&] { return !service->Running(); }));
  EXPECT_EQ(service->LastResult(), 0);
  EXPECT_EQ(Requests("ARL32.manifest"), 1);
  SpinUntil([&] { return !prompts.boxes().empty(); }, 2);
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_NE(prompts.boxes()[0].text.find("latest version"), std::string::npos);
}

// A missing data library is detected before any request is made. CheckForUpdate returns false,
// exactly one OK box is shown, and endApplication is called once.
TEST_F(UpdateServiceTest, MissingDataLibraryIsReportedAndEndsTheProgram) {
  std::filesystem::remove(files.dataLibrary);
  auto service = MakeService();
  EXPECT_FALSE(service->CheckForUpdate());
  EXPECT_FALSE(service->Running());
  EXPECT_EQ(endRequests, 1);
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(prompts.boxes()[0].text,
            "Could not launch the Auralith VTUpdARL32.so has been deleted or missing, please reinstall the program.");
  EXPECT_EQ(prompts.boxes()[0].title, "Auralith");
  EXPECT_EQ(prompts.boxes()[0].buttons, arl::PromptButtons::Ok);
  EXPECT_EQ(Requests("ARL32.manifest"), 0);
}

}  // namespace
