// Two real ARL32 processes meeting through the single-instance channel (offscreen, private
// runtime folder and settings). The program records what it did through ARL_TRACE_LOG and the
// boxes it showed through ARL_PROMPT_LOG.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <cstdio>
#include <filesystem>
#include <vector>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppBusy.h"
#include "CDBurnForm.h"
#include "CDRipForm.h"
#include "MainForm.h"
#include "ParamBlock.h"
#include "SettingsStore.h"
#include "ShellTestApp.h"
#include "SingleInstance.h"
#include "TestSupport.h"
#include "widgets/ARL32RectBtnEx.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

const char* const kBusyLine =
    "box 434 none ok Veltrane Auralith\tAuralith is busy performing some task. Please make sure that Auralith is "
    "idle, and try to open this file again.\\n";

QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Runs the event loop until `done` or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = QString::fromStdString(dir_.file("runtime"));
    QDir().mkpath(runtime_);
    chmod(runtime_.toLocal8Bit().constData(), 0700);
    // The test process uses the same channel as the programs it starts.
    savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime_.toLocal8Bit());
  }
  void TearDown() override {
    for (QProcess* p : processes_) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();  // this process only, by its own id
        p->waitForFinished(5000);
      }
      delete p;
    }
    qputenv("XDG_RUNTIME_DIR", savedRuntime_);
  }

  QString Log(const QString& name) const { return QString::fromStdString(dir_.file(name.toStdString())); }

  QProcess* Start(const QString& tag, const QStringList& args) {
    auto* p = new QProcess;
    processes_.push_back(p);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(dir_.file("config")));
    env.insert(QStringLiteral("ARL_TRACE_LOG"), Log(tag + QStringLiteral(".trace")));
    env.insert(QStringLiteral("ARL_PROMPT_LOG"), Log(tag + QStringLiteral(".prompts")));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(QString::fromStdString(dir_.path().string()));
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(ARL32_PATH), args);
    return p;
  }

  // Starts the first instance and waits until its window is shown.
  QProcess* StartFirst(const QStringList& args = {}) {
    QProcess* first = Start(QStringLiteral("first"), args);
    EXPECT_TRUE(WaitFor([this] { return Trace(QStringLiteral("first")).contains(QStringLiteral("shown")); }))
        << "the first instance did not come up";
    return first;
  }

  // Runs a second instance to its end (the event loop keeps running meanwhile).
  int RunSecond(const QStringList& args) {
    QProcess* second = Start(QStringLiteral("second"), args);
    EXPECT_TRUE(WaitFor([second] { return second->state() == QProcess::NotRunning; }, 40000)) << "second instance hangs";
    return second->exitStatus() == QProcess::NormalExit ? second->exitCode() : -1;
  }

  QStringList Trace(const QString& tag) const { return ReadLines(Log(tag + QStringLiteral(".trace"))); }
  QStringList Prompts(const QString& tag) const { return ReadLines(Log(tag + QStringLiteral(".prompts"))); }

  arltest::TempDir dir_;
  // A temporary folder of their own: the programs this test kills leave their files there, and
  // programs of other tests never find (and remove) them.
  const arltest::PrivateTempFolder tmp_;
  QString runtime_;
  QByteArray savedRuntime_;
  std::vector<QProcess*> processes_;
};

TEST_F(InstanceTest, SecondStartWithAFileReachesTheFirst) {
  StartFirst();
  arltest::WriteBytes(dir_.file("take one.wav"), {'R', 'I', 'F', 'F'});
  const QString canonical = QDir(QString::fromStdString(dir_.file("take one.wav"))).canonicalPath();
  // A relative name travels as the absolute path of the file in the second instance's folder.
  EXPECT_EQ(RunSecond({QStringLiteral("take one.wav"), QStringLiteral("song.mp3")}), 0);
  ASSERT_TRUE(WaitFor([&] { return Trace(QStringLiteral("first")).contains(QStringLiteral("open ") + canonical); }));
  const QStringList first = Trace(QStringLiteral("first"));
  EXPECT_TRUE(first.contains(QStringLiteral("handover accepted")));
  EXPECT_TRUE(first.contains(QStringLiteral("process 2")));
  EXPECT_FALSE(first.filter(QStringLiteral("open ")).filter(QStringLiteral("song.mp3")).size() > 0);
  EXPECT_TRUE(Trace(QStringLiteral("second")).contains(QStringLiteral("second instance accepted")));
  EXPECT_FALSE(Trace(QStringLiteral("second")).contains(QStringLiteral("shown")));
  EXPECT_TRUE(Prompts(QStringLiteral("second")).isEmpty());
}

TEST_F(InstanceTest, SecondStartWithoutParametersEndsSilently) {
  QProcess* first = StartFirst();
  EXPECT_EQ(RunSecond({}), 0);
  EXPECT_EQ(Trace(QStringLiteral("second")), QStringList{QStringLiteral("second instance without parameters")});
  EXPECT_TRUE(Prompts(QStringLiteral("second")).isEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(Trace(QStringLiteral("first")), QStringList{QStringLiteral("shown")});
  EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(InstanceTest, EditorHiddenBehindTheBurnWindowRefusesFilesButTakesBurn) {
  arltest::WriteBytes(dir_.file("a.wav"), {'R', 'I', 'F', 'F'});
  StartFirst({QStringLiteral("/Burn")});  // its own command line switches it to the Burn window
  ASSERT_TRUE(WaitFor([this] { return Trace(QStringLiteral("first")).contains(QStringLiteral("process 1")); }));
  EXPECT_EQ(RunSecond({QString::fromStdString(dir_.file("a.wav"))}), 0);
  EXPECT_EQ(Prompts(QStringLiteral("second")), QStringList{QString::fromLatin1(kBusyLine)});
  EXPECT_TRUE(Trace(QStringLiteral("first")).contains(QStringLiteral("handover refused hidden")));
  EXPECT_TRUE(Trace(QStringLiteral("first")).filter(QStringLiteral("open ")).isEmpty());

  QFile::remove(Log(QStringLiteral("second.prompts")));
  EXPECT_EQ(RunSecond({QStringLiteral("/Burn"), QString::fromStdString(dir_.file("a.wav")),
                       QString::fromStdString(dir_.file("gone.wav"))}),
            0);
  const QString added = QStringLiteral("burn-add ") + QDir(QString::fromStdString(dir_.file("a.wav"))).canonicalPath();
  ASSERT_TRUE(WaitFor([&] { return Trace(QStringLiteral("first")).contains(added); }));
  EXPECT_TRUE(Trace(QStringLiteral("first")).filter(QStringLiteral("gone.wav")).filter(QStringLiteral("burn-add")).isEmpty());
  EXPECT_TRUE(Prompts(QStringLiteral("second")).isEmpty());
}

TEST_F(InstanceTest, TwoStartingAtOnceMakeOneInstance) {
  QProcess* a = Start(QStringLiteral("a"), {});
  QProcess* b = Start(QStringLiteral("b"), {});
  ASSERT_TRUE(WaitFor([&] {
    const bool aDone = a->state() == QProcess::NotRunning || Trace(QStringLiteral("a")).contains(QStringLiteral("shown"));
    const bool bDone = b->state() == QProcess::NotRunning || Trace(QStringLiteral("b")).contains(QStringLiteral("shown"));
    return aDone && bDone;
  }));
  const bool aShown = Trace(QStringLiteral("a")).contains(QStringLiteral("shown"));
  const bool bShown = Trace(QStringLiteral("b")).contains(QStringLiteral("shown"));
  EXPECT_NE(aShown, bShown);
  QProcess* second = aShown ? b : a;
  EXPECT_TRUE(WaitFor([second] { return second->state() == QProcess::NotRunning; }));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(Trace(aShown ? QStringLiteral("b") : QStringLiteral("a")),
            QStringList{QStringLiteral("second instance without parameters")});
}

TEST_F(InstanceTest, MoreThan255ParametersTravelAs255) {
  StartFirst();
  QStringList many;
  for (int i = 0; i < 300; ++i) many << QStringLiteral("p%1").arg(i);
  EXPECT_EQ(RunSecond(many), 0);
  ASSERT_TRUE(WaitFor([this] { return Trace(QStringLiteral("first")).contains(QStringLiteral("param 254 p254")); }));
  const QStringList first = Trace(QStringLiteral("first"));
  EXPECT_TRUE(first.contains(QStringLiteral("process 255")));
  EXPECT_FALSE(first.contains(QStringLiteral("param 255 p255")));
}

TEST_F(InstanceTest, LyingAndBrokenBlocksAreHandledSafely) {
  QProcess* first = StartFirst();
  // Every byte 'A': the count word says 0x41414141 and no slot is terminated.
  const QByteArray lying(static_cast<qsizetype>(arl::kParamBlockSize), 'A');
  EXPECT_EQ(arl::SendRawBlock(lying), 1);
  ASSERT_TRUE(WaitFor([this] { return Trace(QStringLiteral("first")).filter(QStringLiteral("param 254 ")).size() == 1; }));
  EXPECT_TRUE(Trace(QStringLiteral("first")).contains(QStringLiteral("process 255")));
  const QStringList params = Trace(QStringLiteral("first")).filter(QStringLiteral("param "));
  ASSERT_EQ(params.size(), 255);
  for (const QString& line : params) EXPECT_TRUE(line.endsWith(QStringLiteral(" ") + QString(255, QLatin1Char('A')))) << line.left(20).toStdString();
  // More bytes than a block: the block is answered, the rest ignored.
  QByteArray longer(70000, '\0');
  longer[65536] = 1;
  longer.replace(0, 5, "x.txt");
  EXPECT_EQ(arl::SendRawBlock(longer), 1);
  // A short block gets no answer and is not processed.
  EXPECT_EQ(arl::SendRawBlock(QByteArray(100, 'B'), 8000), -1);
  // The first instance still serves an ordinary hand-over.
  EXPECT_EQ(RunSecond({QStringLiteral("last.wav")}), 0);
  ASSERT_TRUE(WaitFor([this] { return Trace(QStringLiteral("first")).contains(QStringLiteral("param 0 last.wav")); }));
  EXPECT_TRUE(Trace(QStringLiteral("first")).filter(QStringLiteral("BBB")).isEmpty());
  EXPECT_EQ(first->state(), QProcess::Running);
}

// The first instance lives in this process, so the test can hold it busy; the second is a real
// ARL32 process.
class BusyFirstTest : public InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    arl::SetSettingsFile(dir_.file("settings.ini"));
    arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", false);  // no sound server here
    arl::SetAppBusy(false);
    form_ = std::make_unique<TMainForm>();
    burn_ = std::make_unique<TCDBurnForm>();
    rip_ = std::make_unique<TCDRipForm>();
    form_->SetWindows(rip_.get(), burn_.get());
    form_->SetOpenFileOperation([this](const std::string& path) {
      opened_.push_back(path);
      return 0;
    });
    ASSERT_EQ(server_.Listen(), arl::InstanceServer::Start::First);
    server_.SetReceiver([this](std::unique_ptr<arl::ParamBlock> block) { return form_->ReceiveHandOver(std::move(block)); });
    form_->LateInitialisation();
    form_->show();
    QElapsedTimer started;  // the mixer start and the first FormShow follow the window's appearance
    started.start();
    while (!form_->StartUpFinished() && started.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    server_.SetReceiver(nullptr);
    rip_.reset();
    burn_.reset();
    form_.reset();
    arl::SetSettingsFile("");
    InstanceTest::TearDown();
  }

  arl::InstanceServer server_;
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<TCDBurnForm> burn_;
  std::unique_ptr<TCDRipForm> rip_;
  std::vector<std::string> opened_;
};

TEST_F(BusyFirstTest, RipWindowShownRefusesTheHandOver) {
  static_cast<TARL32RectBtnEx*>(form_->Control("RipButton"))->clicked();
  ASSERT_TRUE(rip_->isVisible());
  EXPECT_EQ(RunSecond({QStringLiteral("x.wav")}), 0);
  EXPECT_EQ(Prompts(QStringLiteral("second")), QStringList{QString::fromLatin1(kBusyLine)});
  QCoreApplication::processEvents();
  EXPECT_TRUE(opened_.empty());
  // Back in the editor the hand-over goes through.
  rip_->editButton()->clicked();
  QFile::remove(Log(QStringLiteral("second.prompts")));
  EXPECT_EQ(RunSecond({QStringLiteral("x.wav")}), 0);
  EXPECT_TRUE(WaitFor([this] { return !opened_.empty(); }));
  EXPECT_EQ(opened_, std::vector<std::string>{"x.wav"});
  EXPECT_TRUE(Prompts(QStringLiteral("second")).isEmpty());
}

TEST_F(BusyFirstTest, ModalDialogOpenRefusesTheHandOver) {
  int code = -2;
  QStringList prompts;
  // While the colour dialog runs modal, a second instance tries its file; then the dialog closes.
  QTimer::singleShot(0, [&] {
    code = RunSecond({QStringLiteral("y.wav")});
    prompts = Prompts(QStringLiteral("second"));
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  form_->Item("ViewSetColorsMenu")->trigger();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(prompts, QStringList{QString::fromLatin1(kBusyLine)});
  QCoreApplication::processEvents();
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(arl::AppBusy());  // the dialog's command cleared it on its way out
}

// Temporary files of a run that ended without cleaning up go when the next first instance starts
// (only those whose process has ended); SIGTERM then closes the program as File > Exit does,
// which removes the workspace files of the open file.
TEST_F(InstanceTest, StaleTemporaryFilesGoAtStartAndTerminateClosesLikeExit) {
  const QString tmp = QString::fromStdString(dir_.file("tmp"));
  ASSERT_TRUE(QDir().mkpath(tmp));
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  auto name = [](pid_t pid) {
    char text[32];
    std::snprintf(text, sizeof text, "ARL32%08X00001234.tmp", static_cast<unsigned>(pid));
    return std::string(text);
  };
  const std::string dead = (std::filesystem::path(tmp.toStdString()) / name(child)).string();
  const std::string live = (std::filesystem::path(tmp.toStdString()) / name(::getpid())).string();
  arltest::WriteBytes(dead, std::vector<uint8_t>(1000, 7));
  arltest::WriteBytes(live, {1});
  // A short 8 kHz mono 16-bit WAV to have a file open (and so workspace files).
  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1,   0,   1,   0,   0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0,
                              'd', 'a', 't', 'a', 8, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
  const std::string song = dir_.file("song.wav");
  arltest::WriteBytes(song, wav);

  const QByteArray savedTmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", tmp.toLocal8Bit());
  QProcess* first = StartFirst({QString::fromStdString(song)});
  qputenv("TMPDIR", savedTmp);
  if (savedTmp.isEmpty()) qunsetenv("TMPDIR");
  const QString canonical = QDir(QString::fromStdString(song)).canonicalPath();
  ASSERT_TRUE(WaitFor([&] { return Trace(QStringLiteral("first")).contains(QStringLiteral("open ") + canonical); }));
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(Trace(QStringLiteral("first")).contains(QStringLiteral("removed stale temporary files 1")));
  const QString own = QStringLiteral("ARL32%1").arg(static_cast<unsigned>(first->processId()), 8, 16, QLatin1Char('0')).toUpper();
  auto ownFiles = [&] { return QDir(tmp).entryList({own + QStringLiteral("*.tmp")}, QDir::Files); };
  ASSERT_TRUE(WaitFor([&] { return !ownFiles().isEmpty(); })) << "no workspace files";

  first->terminate();  // SIGTERM, while the file is still being prepared
  ASSERT_TRUE(WaitFor([first] { return first->state() == QProcess::NotRunning; }));
  EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first->exitCode(), 0);
  EXPECT_TRUE(Trace(QStringLiteral("first")).contains(QStringLiteral("terminate requested")));
  EXPECT_TRUE(ownFiles().isEmpty()) << ownFiles().join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(std::filesystem::exists(live));
}

}  // namespace

