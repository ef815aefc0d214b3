// The Burn window's contents: the burn list grid with its total, the add / remove / clear / move
// commands, the burn list file, auditions, normalise-all and the burn button. The window
// (TCDBurnForm) places this panel under its window-switch buttons and supplies the burn command.
#pragma once

#include <QWidget>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "BurnList.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QToolButton;
struct WmaPlayback;

class TBurnListPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TBurnListPanel(QWidget* parent = nullptr);
  ~TBurnListPanel() override;

  // Adds a file (WAV, MP3 or WMA by extension); false when its playing time cannot be read.
  bool AddFile(const std::string& path, bool ripped);
  void RemoveRippedEntries();
  void SetTruncationGuard(bool on);
  const arl::BurnList& List() const { return list_; }
  bool NormalizeAll() const;
  bool WmaAvailable() const { return wmaAvailable_; }
  WmaPlayback* WmaAudition() const { return wmaAudition_; }  // the WMA audition playing, or null
  int SelectedEntry() const;  // 0-based, -1 when none
  void SelectEntry(int index);

  // Where auditions and decodes work and which device plays WMA auditions (-1: the default).
  void SetWorkFolderSource(std::function<std::string()> source) { workFolder_ = std::move(source); }
  void SetOutputDeviceSource(std::function<int()> source) { outputDevice_ = std::move(source); }
  // AppBusy, set while Add, Remove, Clear and Burn run.
  void SetBusyFlag(std::function<void(bool)> busy) { busy_ = std::move(busy); }
  // The burn command run by BurnCDBitBtn and Ctrl+B.
  void SetBurnCommand(std::function<void()> command) { burn_ = std::move(command); }
  std::string WorkFolder() const;

  // The window was shown: the truncation guard setting and the WMA library.
  void WindowShown();

  // Commands.
  void AddSongsClick();
  void RemoveSongsClick();
  void ClearListClick();
  void MoveUpClick();
  void MoveDownClick();
  void OpenListClick();
  void SaveListClick();
  void AuditionClick();
  void StopAuditions();
  void NormalizeAllClick();
  void BurnClick();
  // A key of the window: true when it acted (posted a click to its button).
  bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

  QTableWidget* FileListBox = nullptr;
  QLabel* TotalTimeLable = nullptr;
  QLabel* TotalCaption = nullptr;
  QPushButton* AuditionBitBtn = nullptr;
  QPushButton* StopBitBtn = nullptr;
  QPushButton* AddSongsBitBtn = nullptr;
  QPushButton* RemoveSongsBitBtn = nullptr;
  QPushButton* ClearListBitBtn = nullptr;
  QPushButton* BurnCDBitBtn = nullptr;
  QToolButton* MoveUpSpeedButton = nullptr;
  QToolButton* MoveDownSpeedButton = nullptr;
  QPushButton* NormalizeAllBtn = nullptr;
  QLineEdit* Edit1 = nullptr;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Rebuild();
  void ShowTotal();
  uint32_t DurationOf(const std::string& path, bool& ok);
  void ClickLater(QPushButton* button);

  arl::BurnList list_;
  bool wmaAvailable_ = true;
  WmaPlayback* wmaAudition_ = nullptr;
  bool playerAudition_ = false;
  // An MP3 audition starts on a decoded head of the file while a worker decodes the whole file;
  // playback moves over to the whole file at the same position once it is ready.
  bool StartMp3Audition(const std::string& path);
  void Mp3DecodeFinished();
  std::string auditionTemp_;     // the whole decoded MP3
  std::string auditionHead_;     // the decoded head
  std::string auditionHeadMp3_;  // the head's MP3 bytes
  std::thread mp3Worker_;
  std::atomic<bool> mp3Done_{false};
  std::atomic<int> mp3Result_{0};
  QTimer* mp3Timer_ = nullptr;
  std::function<std::string()> workFolder_;
  std::function<int()> outputDevice_;
  std::function<void()> burn_;
  std::function<void(bool)> busy_;
};
