// The Rip window: a skinned top-level window with the window-switch buttons and its menus. The
// drive and track list, the lookup and the rip commands live in the CD ripping subsystem.
#pragma once

#include <functional>

#include "WindowSwitch.h"
#include "widgets/ARL32CoolForm.h"

class QAction;

class TCDRipForm : public TARL32CoolForm {
  Q_OBJECT
 public:
  explicit TCDRipForm(QWidget* parent = nullptr);

  // Called by the editor and Burn windows before they show this window; false keeps the
  // caller's window. The CD engine binding goes here; nothing can fail yet.
  bool AvailabilityCheck();

  TARL32RectBtnEx* ripButton() const { return buttons_.rip; }
  TARL32RectBtnEx* editButton() const { return buttons_.edit; }
  TARL32RectBtnEx* burnButton() const { return buttons_.burn; }

 // Closing this window ends the application: the handler closes the editor and answers whether
  // it did (a cancelled save prompt keeps everything open).
  void SetCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }

 signals:
  // The user asks for another window; `placeHere` when the button (not the menu) was used.
  void editRequested(bool placeHere);
  void burnRequested(bool placeHere);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();

  arl::WindowSwitchButtons buttons_;
  arl::WindowMenuItems windowItems_;
  std::function<bool()> closeHandler_;
};
