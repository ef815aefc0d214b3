// The captions the desktop shows for the three windows, read from the X server (the binary runs
// itself again under a private virtual X server started by xvfb-run, with the xcb platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "AppBusy.h"
#include "AudioTestSupport.h"
#include "ColorScheme.h"
#include "EditorDocuments.h"
#include "MainForm.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "EditorWindows.h"
#include "ShellTestApp.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::ShellTestApp);

// The window's name properties as the X server holds them, e.g. {"_NET_WM_NAME(UTF8_STRING) =
// \"x\"", "WM_NAME(STRING) = \"x\""}.
QStringList XNames(QWidget* window) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                        QStringLiteral("_NET_WM_NAME"), QStringLiteral("WM_NAME")});
  if (!xprop.waitForFinished(10000)) return {};
  return QString::fromUtf8(xprop.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every name property of the window is exactly `caption`.
void ExpectCaption(QWidget* window, const QString& caption) {
  QApplication::processEvents();
  QTest::qWait(50);
  const QStringList names = XNames(window);
  ASSERT_EQ(names.size(), 2) << names.join(QLatin1Char('|')).toStdString();
  for (const QString& line : names) {
    const qsizetype eq = line.indexOf(QStringLiteral(" = "));
    ASSERT_GT(eq, 0) << line.toStdString();
    EXPECT_EQ(line.mid(eq + 3), QLatin1Char('"') + caption + QLatin1Char('"')) << line.toStdString();
  }
}

TEST(WindowCaptions, TheDesktopShowsExactlyTheWindowsCaptions) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X server";
  arltest::TempDir dir;
  arl::SetSettingsFile(dir.file("settings.ini"));
  arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", false);
  arl::ColorSchemes() = arl::DefaultColorSchemeTable();
  arl::SetAppBusy(false);
  arl::ScriptedPrompts prompts;
  {
    arltest::EditorWindows windows(dir.path().string());
    TMainForm& form = windows.Form();
    ExpectCaption(&form, QStringLiteral("Veltrane Auralith"));
    audiotest::WriteWave(dir.file("t.wav"), audiotest::Tone(8000, 16, 1, 440, 0.3, 0, 500));
    ASSERT_EQ(form.Documents()->OpenFile(dir.file("t.wav")), 0);
    ExpectCaption(&form, QStringLiteral("Veltrane Auralith: t.wav"));
    windows.Rip().show();
    ExpectCaption(&windows.Rip(), QStringLiteral("Veltrane Auralith Rip CD"));
    windows.Burn().show();
    ExpectCaption(&windows.Burn(), QStringLiteral("Veltrane Auralith CD Burn"));
  }
  arl::SetSettingsFile("");
}

}  // namespace

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  if (!listing && std::getenv("ARL_XVFB_WRAPPED") == nullptr) {
    ::setenv("ARL_XVFB_WRAPPED", "1", 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The virtual X server has no desktop session: no session bus to look for either.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    static char run[] = "xvfb-run";
    static char automatic[] = "-a";
    static char serverArgs[] = "-s";
    static char screen[] = "-screen 0 1024x768x24";
    std::vector<char*> args{run, automatic, serverArgs, screen};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execvp(run, args.data());
    return 127;  // xvfb-run could not be started
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
