// Writes pictures of the three windows as the program shows them after start-up:
//   ShellScreenshots <output folder>
// Run under a real display server (scripts: xvfb-run) so the pictures use real fonts.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

#include "CDBurnForm.h"
#include "CDRipForm.h"
#include "MainForm.h"
#include "SettingsStore.h"
#include "widgets/ARL32CoolForm.h"
#include "widgets/ARL32RectBtnEx.h"

namespace {

bool Save(QWidget* window, const QString& path) {
  QApplication::processEvents();
  window->repaint();
  QApplication::processEvents();
  if (!window->grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: ShellScreenshots <output folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QTemporaryDir settings;
  arl::SetSettingsFile(settings.filePath(QStringLiteral("settings.ini")).toStdString());
  arl::SettingsStore(arl::kGroupSettings).WriteBool("Always Test Levels", false);  // no sound server needed
  TARL32CoolForm::LoadSkinPieces();
  TMainForm editor;
  TCDBurnForm burn;
  TCDRipForm rip;
  editor.SetWindows(&rip, &burn);
  editor.LateInitialisation();
  editor.show();
  bool ok = Save(&editor, out.filePath(QStringLiteral("window-edit.png")));
  static_cast<TARL32RectBtnEx*>(editor.Control("RipButton"))->clicked();
  ok &= Save(&rip, out.filePath(QStringLiteral("window-rip.png")));
  rip.burnButton()->clicked();
  ok &= Save(&burn, out.filePath(QStringLiteral("window-burn.png")));
  arl::SetSettingsFile("");
  return ok ? 0 : 1;
}
