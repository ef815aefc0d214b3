// The Burn window: a skinned top-level window with the window-switch buttons and its menus. The
// burn list grid and the burn command live in the CD burning subsystem.
#pragma once

#include <QStringList>

#include <functional>

#include "WindowSwitch.h"
#include "widgets/ARL32CoolForm.h"

class TCDBurnForm : public TARL32CoolForm {
  Q_OBJECT
 public:
  explicit TCDBurnForm(QWidget* parent = nullptr);

  // Called by the editor and Rip windows before they show this window; false keeps the caller's
  // window. The CD writer check goes here; nothing can fail yet.
  bool AvailabilityCheck();

  // Adds a file to the burn list (path, ripped-file flag); true when added. Until the burn list
  // grid exists the entries are kept in order here.
  bool AddFile(const QString& path, bool ripped);
  const QStringList& PendingFiles() const { return pending_; }

  TARL32RectBtnEx* ripButton() const { return buttons_.rip; }
  TARL32RectBtnEx* editButton() const { return buttons_.edit; }
  TARL32RectBtnEx* burnButton() const { return buttons_.burn; }

 // Closing this window ends the application: the handler closes the editor and answers whether
  // it did (a cancelled save prompt keeps everything open).
  void SetCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }

 signals:
  void ripRequested(bool placeHere);
  void editRequested(bool placeHere);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();

  arl::WindowSwitchButtons buttons_;
  arl::WindowMenuItems windowItems_;
  std::function<bool()> closeHandler_;
  QStringList pending_;
};
