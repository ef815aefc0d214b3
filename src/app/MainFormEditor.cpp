// The editor's four parts in the window: made and wired here. Menus, buttons and bars are
// forwarded to the part that owns them; the documents reach the view and the transport only
// through the hooks installed here.
#include <QAbstractButton>
#include <QAction>
#include <QSlider>

#include "AppBusy.h"
#include "EditorCleanUp.h"
#include "EditorDocuments.h"
#include "EditorEditing.h"
#include "EditorEffects.h"
#include "EditorTools.h"
#include "EditorTransport.h"
#include "EditorView.h"
#include "MainForm.h"
#include "widgets/ARL32RectBtnEx.h"

void TMainForm::CreateEditor() {
  documents_ = new TEditorDocuments(*this);
  view_ = new TEditorView(*this, *documents_);
  editing_ = new TEditorEditing(*this, *documents_, *view_);
  transport_ = new TEditorTransport(*this, *documents_, *view_);
  tools_ = new TEditorTools(*this, *documents_, *view_, *editing_);

  TEditorDocuments::Hooks hooks;
  hooks.stopPlayback = [this] {
    if (transport_ != nullptr) transport_->StopPlayback();
  };
  hooks.stopRecording = [this] {
    if (transport_ != nullptr && IsRecording) {
      transport_->StopRecording();
      arl::SetAppBusy(false);
    }
  };
  hooks.chooseRecordingFormat = [this](arl::RecordingFormat& format) {
    return transport_ != nullptr && transport_->ChooseRecordingFormat(format);
  };
  // The view outlives no hook call: it goes before the documents, whose hooks are then out of use.
  hooks.showCurrent = [this] {
    if (view_ != nullptr) view_->ShowCurrent();
  };
  hooks.selectionChanged = [this](quint32 start, quint32 end) {
    if (view_ != nullptr) view_->SelectionChanged(start, end);
  };
  hooks.caretChanged = [this] {
    if (view_ != nullptr) view_->CaretChanged();
  };
  hooks.overviewFrameChanged = [this] {
    if (view_ != nullptr) view_->OverviewFrameChanged();
  };
  hooks.controlsCreated = [this] {
    if (view_ != nullptr) view_->ApplyColors();
  };
  documents_->SetHooks(std::move(hooks));

  TEditorDocuments* docs = documents_;
  TEditorEditing* edit = editing_;
  TEditorView* view = view_;
  TEditorTransport* transport = transport_;
  auto on = [this](const char* item, QObject* part, auto handler) {
    connect(Item(item), &QAction::triggered, part, handler);
  };
  on("FileNewMenu", docs, [docs] { docs->FileNew(); });
  on("FileOpenMenu", docs, [docs] { docs->OpenWithDialog(); });
  // Closing the current file (File > Close, Ctrl+W, "Close" on its button) first stops playback
  // and recording, so a recording ends whole and is then asked about like any other change.
  auto stopTransport = [this, transport] {
    transport->StopPlayback();
    if (IsRecording) {
      transport->StopRecording();
      arl::SetAppBusy(false);
    }
  };
  on("FileCloseMenu", docs, [docs, stopTransport] {
    if (docs->CurrentFile() == nullptr) return;
    stopTransport();
    docs->CloseFile(docs->CurrentIndex());
  });
  // The file-button pop-up menu acts on the file whose button was right-clicked.
  on("WavefileSelectMenu", docs, [docs] {
    if (TLoadedFilesInfoStruct* r = docs->PopupFile()) emit r->Button->clicked();  // as a click on that button
  });
  on("WavefileCloseMenu", docs, [docs, stopTransport] {
    TLoadedFilesInfoStruct* r = docs->PopupFile();
    if (r == nullptr) return;
    if (r == docs->CurrentFile()) stopTransport();
    const auto& files = docs->LoadedFiles();
    for (std::size_t i = 0; i < files.size(); ++i)
      if (files[i].get() == r) {
        docs->CloseFile(static_cast<int>(i));
        break;
      }
  });
  on("FilePreferencesMenu", transport, [transport] { transport->EditPreferences(); });
  on("FileSaveMenu", docs, [docs] { docs->SaveCurrent(1); });
  on("FileSaveAsMenu", docs, [docs] { docs->SaveCurrent(2); });
  on("FileRevertMenu", docs, [docs] { docs->Revert(); });
  on("FileImportFromWMAMenu", docs, [docs] { docs->ImportFromWma(); });
  on("FileExportToWmaMenu", docs, [docs] { docs->ExportToWma(); });
  on("FileExportToRealAudioMenu", docs, [docs] { docs->ExportToRealAudio(); });
  on("BatchExportMenu", docs, [docs] { docs->BatchExport(); });
  on("ToolsTessalyMenu", docs, [docs] { docs->SplitFileIntoTracks(); });
  on("songInfoMenu", docs, [docs] { docs->EditSongInfo(); });
  if (auto* songInfoButton = qobject_cast<QAbstractButton*>(Control("songInfoButton")))
    connect(songInfoButton, &QAbstractButton::clicked, docs, [docs] { docs->EditSongInfo(); });
  on("EditCutMenu", edit, [edit] { edit->Cut(false); });
  on("EditCutSelectionToFileMenu", edit, [edit] { edit->Cut(true); });
  on("EditCopyMenu", edit, [edit] { edit->Copy(false); });
  on("EditCopySelectionToFileMenu", edit, [edit] { edit->Copy(true); });
  on("EditPasteMenu", edit, [edit] { edit->Paste(); });
  on("EditClearMenu", edit, [edit] { edit->Clear(); });
  on("EditCropMenu", edit, [edit] { edit->Crop(); });
  on("EditUndoMenu", edit, [edit] { edit->Undo(); });
  on("EditRedoMenu", edit, [edit] { edit->Redo(); });
  on("EditSelectAllMenu", edit, [edit] { edit->SelectAll(); });
  on("EditSelectNoneMenu", edit, [edit] { edit->SelectNone(); });
  TEditorTools* tools = tools_;
  on("EditMuteMenu", tools, [tools] { tools->Mute(); });
  on("EditTrimSilenceMenu", tools, [tools] { tools->TrimSilence(); });
  on("EditInsertSilenceMenu", tools, [tools] { tools->InsertSilence(); });
  on("EditChangeFormatMenu", tools, [tools] { tools->ChangeFormat(); });
  on("ViewZoomInMenu", view, [view] { view->ZoomIn(); });
  on("ViewZoomOutMenu", view, [view] { view->ZoomOut(); });
  on("ViewZoomToSelectionMenu", view, [view] { view->ZoomToSelection(); });
  on("ViewZoomToExtantsMenu", view, [view] { view->ZoomToExtents(); });
  on("ViewPositionDisplayMinSecMenu", view, [view] { view->SetPositionDisplayMode(0); });
  on("ViewPositionDisplaySamplesMenu", view, [view] { view->SetPositionDisplayMode(1); });

  auto click = [this](const char* name, QObject* part, auto handler) {
    if (auto* b = qobject_cast<TARL32RectBtnEx*>(Control(name))) connect(b, &TARL32RectBtnEx::clicked, part, handler);
    else if (auto* t = qobject_cast<QAbstractButton*>(Control(name))) connect(t, &QAbstractButton::clicked, part, handler);
  };
  click("PlayButton", transport, [transport] { transport->Play(false); });
  click("StartStopRecordingButton", transport, [transport] { transport->Record(); });
  click("RecSourceButton", transport, [transport] { transport->NextRecordSource(); });
  click("RecSettingsButton", transport, [transport] { transport->RecordingFormatButton(); });
  auto bar = [this, transport](const char* name, auto handler) {
    transport->WatchBar(Control(name));  // the focus goes back to the display first
    connect(static_cast<QSlider*>(Control(name)), &QSlider::valueChanged, transport, handler);
  };
  bar("PlaybackVolumeTrackBar", [transport] { transport->WriteVolume(false); });
  bar("RecordVolumeTrackBar", [transport] { transport->WriteVolume(true); });
  bar("PlaybackBalanceTrackBar", [transport] { transport->WriteBalance(false); });
  bar("RecordBalanceTrackBar", [transport] { transport->WriteBalance(true); });
  click("PlayFromStartButton", transport, [transport] { transport->Play(true); });
  click("StopButton", transport, [transport] { transport->Stop(); });
  click("PauseButton", transport, [transport] { transport->Pause(); });
  click("FastForwardButton", transport, [transport] { transport->Forward(); });
  click("RewindButton", transport, [transport] { transport->Rewind(); });
  click("SkipToStartButton", transport, [transport] { transport->GoToStart(); });
  click("SkipToEndButton", transport, [transport] { transport->GoToEnd(); });
  click("ZoomInButton", view, [view] { view->ZoomIn(); });
  click("ZoomOutButton", view, [view] { view->ZoomOut(); });
  click("ZoomToSelectionButton", view, [view] { view->ZoomToSelection(); });
  click("ZoomToExtentsButton", view, [view] { view->ZoomToExtents(); });
  click("WaveformLeftScrollButton", view, [view] { view->ScrollLeft(); });
  click("WaveformRightScrollButton", view, [view] { view->ScrollRight(); });

  // The effect plug-ins of the program's folder fill the Effects menu and the More Effects pop-up,
  // loaded once the window is up (FinishStartUp).
  effects_ = new TEditorEffects(*this, *documents_, *editing_);
  TEditorEffects* effects = effects_;
  for (int i = 1; i <= 5; ++i) {
    const std::string name = "EffectsButton" + std::to_string(i);
    click(name.c_str(), effects, [effects, i] { effects->EffectsButtonClick(i); });
  }
  click("MoreEffectsButton", effects, [effects] { effects->MoreEffectsButtonClick(); });
  // The clean-up tools take their Effects-menu items and Tools > Vocal Reducer.
  cleanUp_ = new TEditorCleanUp(*this, *documents_, *effects_);
  TEditorCleanUp* cleanUp = cleanUp_;
  on("VocalReducerMenu", cleanUp, [cleanUp] { cleanUp->VocalReducerMenuClick(); });
}

int TMainForm::DoEffectProcessing(arl::TEffectLibraryInfoStruct& record, arl::Job& job) {
  return effects_->DoEffectProcessing(record, job);
}
int TMainForm::DoVREffectProcessing(arl::TVOCREDUCER_PARAMS_STRUCT& request, arl::Job& job) {
  return effects_->DoVREffectProcessing(request, job);
}
int TMainForm::DoVREffectSave(arl::TVOCREDUCER_PARAMS_STRUCT& request, arl::Job& job) {
  return effects_->DoVREffectSave(request, job);
}
int TMainForm::DoVREffectSaveWithProgressBar(arl::TVOCREDUCER_PARAMS_STRUCT& request, const std::string& caption) {
  return effects_->DoVREffectSaveWithProgressBar(request, caption);
}
void TMainForm::AddEffectMenuItems() { effects_->AddEffectMenuItems(); }
void TMainForm::FreeEffectMenuItems() { effects_->FreeEffectMenuItems(); }

void TMainForm::DeleteEditor() {
  // The parts are out of reach first (posted messages, the status bar), then go: the transport
  // stops the engine and the mixer first; the open files and their temporary files go last,
  // while the window they use is still whole.
  TEditorEffects* effects = effects_;
  TEditorTools* tools = tools_;
  TEditorEditing* editing = editing_;
  TEditorTransport* transport = transport_;
  TEditorView* view = view_;
  TEditorDocuments* documents = documents_;
  effects_ = nullptr;
  tools_ = nullptr;
  editing_ = nullptr;
  transport_ = nullptr;
  view_ = nullptr;
  documents_ = nullptr;
  delete cleanUp_;  // before the effects whose seam it fills
  cleanUp_ = nullptr;
  // The effect items leave the menus, then the plug-ins are unloaded.
  if (effects != nullptr) {
    effects->FreeEffectMenuItems();
    effects->UnloadPlugins();
  }
  delete effects;
  delete tools;
  delete editing;
  delete transport;
  delete view;
  delete documents;
}
