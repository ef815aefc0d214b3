// The Rip window: a skinned top-level window with the window-switch buttons, its menus and the
// CD ripping panel (drives, tracks, CD information lookup, auditions and the rip command).
#pragma once

#include <functional>
#include <string>

#include "WindowSwitch.h"
#include "widgets/ARL32CoolForm.h"

class QAction;
class TCDRipPanel;

class TCDRipForm : public TARL32CoolForm {
  Q_OBJECT
 public:
  explicit TCDRipForm(QWidget* parent = nullptr);
  ~TCDRipForm() override;

  // Called by the editor and Burn windows before they show this window; false keeps the
  // caller's window (the ripping engine is not usable: message 363 offers its information page).
  bool AvailabilityCheck();

  TARL32RectBtnEx* ripButton() const { return buttons_.rip; }
  TARL32RectBtnEx* editButton() const { return buttons_.edit; }
  TARL32RectBtnEx* burnButton() const { return buttons_.burn; }
  TCDRipPanel* panel() const { return panel_; }

  // Closing this window ends the application: the handler closes the editor and answers whether
  // it did (a cancelled save prompt keeps everything open).
  void SetCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }
  // The editor's operation that opens a file made by another window as a new document
  // (file path, document name). Ripped files go there after the editor is shown.
  void SetAdoptFile(std::function<int(const std::string&, const std::string&)> adopt) { adopt_ = std::move(adopt); }
  // Rip to the burn list: the CD writer check and the burn list's add-file operation; a finished
  // run switches to the Burn window.
  void SetBurnList(std::function<bool()> writerCheck, std::function<bool(const std::string&, bool)> addFile);
  // Deletes the files ripped to the burn list (after a burn with "Delete Ripped Files").
  void DeleteRippedTrackFiles();
  // The work folder from Preferences, read every time the window is shown.
  void SetWorkFolderSource(std::function<std::string()> source);

 signals:
  // The user asks for another window; `placeHere` when the button (not the menu) was used.
  void editRequested(bool placeHere);
  void burnRequested(bool placeHere);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void LeaveFor(bool editor, bool placeHere);

  arl::WindowSwitchButtons buttons_;
  arl::WindowMenuItems windowItems_;
  TCDRipPanel* panel_ = nullptr;
  std::function<bool()> closeHandler_;
  std::function<int(const std::string&, const std::string&)> adopt_;
};
