// The Burn window: a skinned top-level window with the window-switch buttons, its menus and the
// burn list panel; the burn command joins the panel's list to the preparation steps and the
// writer.
#pragma once

#include <QStringList>

#include <functional>
#include <string>

#include "BurnPreparation.h"
#include "WindowSwitch.h"
#include "widgets/ARL32CoolForm.h"

class TBurnListPanel;

class TCDBurnForm : public TARL32CoolForm {
  Q_OBJECT
 public:
  explicit TCDBurnForm(QWidget* parent = nullptr);
  ~TCDBurnForm() override;

  // Called by the editor and Rip windows before they show this window; false keeps the caller's
  // window. The CD engine that writes discs and images is part of the program, so a writer
  // component is always present here.
  bool AvailabilityCheck();

  // Adds a file to the burn list (path, ripped-file flag); true when added.
  bool AddFile(const QString& path, bool ripped);
  QStringList BurnListFiles() const;
  TBurnListPanel* panel() const { return panel_; }

  TARL32RectBtnEx* ripButton() const { return buttons_.rip; }
  TARL32RectBtnEx* editButton() const { return buttons_.edit; }
  TARL32RectBtnEx* burnButton() const { return buttons_.burn; }

 // Closing this window ends the application: the handler closes the editor and answers whether
  // it did (a cancelled save prompt keeps everything open).
  void SetCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }
  // What the window takes from the editor: the work folder, the Preferences output device, the
  // Normalize run (input, output → 0, 129 or a message shown), the copy-with-progress service
  // (source, destination) and the deletion of the Rip window's ripped files.
  void SetWorkFolderSource(std::function<std::string()> source);
  void SetOutputDeviceSource(std::function<int()> source);
  void SetNormalizer(std::function<int(const std::string&, const std::string&)> normalize) {
    normalize_ = std::move(normalize);
  }
  void SetCopyService(std::function<int(const std::string&, const std::string&)> copy) { copy_ = std::move(copy); }
  void SetRippedFilesRemover(std::function<void()> remover) { removeRippedFiles_ = std::move(remover); }

  // The burn command (BurnCDBitBtn, Ctrl+B).
  void BurnCommand();
  bool DeleteRippedFilesAfterBurn() const { return deleteRipped_; }

 signals:
  void ripRequested(bool placeHere);
  void editRequested(bool placeHere);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildMenus();
  arl::BurnPrepareHooks PreparationHooks();

  arl::WindowSwitchButtons buttons_;
  arl::WindowMenuItems windowItems_;
  TBurnListPanel* panel_ = nullptr;
  std::function<bool()> closeHandler_;
  std::function<int(const std::string&, const std::string&)> normalize_;
  std::function<int(const std::string&, const std::string&)> copy_;
  std::function<void()> removeRippedFiles_;
  bool deleteRipped_ = false;
};

// Joins the writer (speed dialog, external burner, pre-check, writing) to the burn command.
void InstallBurnWriter(QWidget* parent, TBurnListPanel& panel, arl::BurnPrepareHooks& hooks);
