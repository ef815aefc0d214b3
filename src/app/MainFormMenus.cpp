// The editor's main menu: every item with its caption, access key and shortcut. Items whose
// commands belong to later subsystems are present; their handlers are connected there.
#include <QActionGroup>
#include <QMenuBar>

#include "MainForm.h"

// The ampersand in a caption marks the access key. An empty shortcut sets none. The item is stored
// in items_ under its name, and a later item with the same name replaces it there.
QAction* TMainForm::AddItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut) {
  QAction* item = menu->addAction(QString::fromLatin1(caption));
  item->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) item->setShortcut(shortcut);
  items_[name] = item;
  return item;
}

// A null parent gives a top-level menu on the menu bar. Both the menu and its menu action carry
// the name. The action also goes into items_, so Item can hide or show a submenu the same way it
// does an item, as LateInitialisation does for FileExportMenu.
QMenu* TMainForm::AddMenu(QMenu* parentMenu, const char* name, const char* caption) {
  QMenu* menu = parentMenu != nullptr ? parentMenu->addMenu(QString::fromLatin1(caption))
                                      : menuBar()->addMenu(QString::fromLatin1(caption));
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  menus_[name] = menu;
  items_[name] = menu->menuAction();
  return menu;
}

// Most items get only a caption and a shortcut here. Their handlers are connected later by looking
// them up in items_, so this must run before ConnectHelpCommands.
void TMainForm::CreateMenus() {
  menuBar()->setObjectName(QStringLiteral("MainMenu"));

  QMenu* file = AddMenu(nullptr, "FileMenu", "&File");
  AddItem(file, "FileNewMenu", "&New...", QKeySequence(Qt::CTRL | Qt::Key_N));
  AddItem(file, "FileOpenMenu", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O));
  AddItem(file, "FileSaveMenu", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S));
  AddItem(file, "FileSaveAsMenu", "Save &As...");
  QMenu* import = AddMenu(file, "FileImportMenu", "Imp&ort");
  AddItem(import, "FileImportFromWMAMenu", "From &WMA..");
  QMenu* exportMenu = AddMenu(file, "FileExportMenu", "&Export");
  AddItem(exportMenu, "FileExportToRealAudioMenu", "To &Real Audio...");
  AddItem(exportMenu, "FileExportToWmaMenu", "To &WMA...");
  AddItem(file, "BatchExportMenu", "&Batch Export");
  AddItem(file, "songInfoMenu", "Change Song &Information...", QKeySequence(Qt::CTRL | Qt::Key_I));
  AddItem(file, "FileCloseMenu", "&Close", QKeySequence(Qt::CTRL | Qt::Key_W));
  AddItem(file, "FileRevertMenu", "&Revert");
  AddItem(file, "FilePreferencesMenu", "&Preferences...");
  AddItem(file, "CheckForUpdateMenu", "Check For &Update");
  // Exit closes the window the same way the title-bar close does.
  QAction* exit = AddItem(file, "FileExitMenu", "E&xit");
  connect(exit, &QAction::triggered, this, &QWidget::close);
  // The recent files follow here behind a separator.

  QMenu* edit = AddMenu(nullptr, "EditMenu", "&Edit");
  AddItem(edit, "EditUndoMenu", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
  AddItem(edit, "EditRedoMenu", "&Redo", QKeySequence(Qt::CTRL | Qt::Key_Y));
  AddItem(edit, "EditSelectAllMenu", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A));
  AddItem(edit, "EditSelectNoneMenu", "Select &None");
  AddItem(edit, "EditCutMenu", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X));
  AddItem(edit, "EditCopyMenu", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
  AddItem(edit, "EditPasteMenu", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V));
  AddItem(edit, "EditClearMenu", "C&lear", QKeySequence(Qt::Key_Delete));
  AddItem(edit, "EditCropMenu", "Cr&op");
  AddItem(edit, "EditCutSelectionToFileMenu", "Cut Se&lection To File...");
  AddItem(edit, "EditCopySelectionToFileMenu", "Cop&y &Selection To File...");
  AddItem(edit, "EditMuteMenu", "&Mute...");
  AddItem(edit, "EditTrimSilenceMenu", "Trim Sil&ence...");
  AddItem(edit, "EditInsertSilenceMenu", "&Insert Silence...");
  AddItem(edit, "EditChangeFormatMenu", "Change &Format...");

  QMenu* view = AddMenu(nullptr, "ViewMenu", "&View");
  AddItem(view, "ViewZoomInMenu", "Zoom &In", QKeySequence(Qt::Key_F2));
  AddItem(view, "ViewZoomOutMenu", "Zoom &Out", QKeySequence(Qt::Key_F3));
  AddItem(view, "ViewZoomToSelectionMenu", "Zoom to &Selection", QKeySequence(Qt::Key_F4));
  AddItem(view, "ViewZoomToExtantsMenu", "Zoom To E&xtents", QKeySequence(Qt::Key_F5));
  // Full Screen maximizes the window, and Minimum Size returns it to normal size.
  connect(AddItem(view, "ViewFillScreenMenu", "&Full Screen"), &QAction::triggered, this, &QWidget::showMaximized);
  connect(AddItem(view, "ViewMinimumSizeMenu", "&Minimum Size"), &QAction::triggered, this, &QWidget::showNormal);
  QMenu* positions = AddMenu(view, "ViewPositionDisplayMenu", "&Position Displays");
  // The group is exclusive, so checking one display mode unchecks the other. Minutes and seconds
  // set PositionDisplayMode to 0 and sample numbers set it to 1. Minutes and seconds start
  // checked.
  auto* positionGroup = new QActionGroup(this);
  QAction* minSec = AddItem(positions, "ViewPositionDisplayMinSecMenu", "&Minutes / Seconds");
  QAction* samples = AddItem(positions, "ViewPositionDisplaySamplesMenu", "&Sample Number");
  for (QAction* a : {minSec, samples}) {
    a->setCheckable(true);
    positionGroup->addAction(a);
  }
  minSec->setChecked(true);
  connect(minSec, &QAction::triggered, this, [this] { PositionDisplayMode = 0; });
  connect(samples, &QAction::triggered, this, [this] { PositionDisplayMode = 1; });
  connect(AddItem(view, "ViewSetColorsMenu", "Set &Colors..."), &QAction::triggered, this, &TMainForm::ShowColorForm);

  // Filled with the effect plug-ins at start-up, after the designed, never shown sample item.
  QMenu* effects = AddMenu(nullptr, "EffectsMenu", "Effe&cts");
  // This item stays hidden. Plug-in items are added after it.
  AddItem(effects, "SampleEffectMenuItem", "SampleEffectMenuItem")->setVisible(false);

  QMenu* tools = AddMenu(nullptr, "ToolsMenu", "&Tools");
  // The Tessaly and vocal reducer items start hidden. LateInitialisation makes them visible.
  AddItem(tools, "ToolsTessalyMenu", "&Split File Into Tracks...")->setVisible(false);
  AddItem(tools, "RecordCleanerMenu", "&Record Cleaner...");
  AddItem(tools, "VocalReducerMenu", "&Vocal Reducer...")->setVisible(false);

  QMenu* window = AddMenu(nullptr, "WindowMenu", "&Window");
  // Edit starts checked because this is the editor window. Choosing Rip or Burn checks that item
  // through the group. The handler then re-checks Edit if this window is still visible, so the
  // mark stays on the window actually shown.
  auto* windowGroup = new QActionGroup(this);
  QAction* rip = AddItem(window, "WindowRipMenuItem", "&Rip");
  QAction* editItem = AddItem(window, "WindowEditMenuItem", "&Edit");
  QAction* burn = AddItem(window, "WindowBurnMenuItem", "&Burn");
  for (QAction* a : {rip, editItem, burn}) {
    a->setCheckable(true);
    windowGroup->addAction(a);
  }
  editItem->setChecked(true);
  window->addSeparator();  // one radio item per open file follows
  connect(rip, &QAction::triggered, this, [this, editItem] {
    SwitchToRip();
    if (isVisible()) editItem->setChecked(true);
  });
  connect(burn, &QAction::triggered, this, [this, editItem] {
    SwitchToBurn(true);
    if (isVisible()) editItem->setChecked(true);
  });

  // These items get only captions here. ConnectHelpCommands connects each of them to its web page.
  QMenu* internet = AddMenu(nullptr, "InternetMenu", "&Internet");
  AddItem(internet, "InternetFindMusicMenu", "&Find Music...");
  AddItem(internet, "InternetDownloadNewEffectsMenu", "&Download New Effects...");
  QMenu* vendor = AddMenu(internet, "InternetVeltraneMenu", "&Veltrane");
  AddItem(vendor, "InternetVeltraneHomeMenu", "&Home...");
  AddItem(vendor, "InternetVeltraneProductsMenu", "&Products...");
  AddItem(vendor, "InternetVeltraneFreeDownloadsMenu", "&Free Downloads...");
  AddItem(vendor, "InternetVeltraneSupportMenu", "&Support...");
  AddItem(vendor, "InternetVeltraneTutorialsMenu", "&Tutorials...");
  AddItem(vendor, "InternetVeltraneDiscussionsMenu", "&Discussions...");

  QMenu* help = AddMenu(nullptr, "HelpMenu", "&Help");
  // F1 opens the help index.
  AddItem(help, "HelpHelpIndexMenu", "Help &Index", QKeySequence(Qt::Key_F1));
  AddItem(help, "HelpContents1", "Help &Contents");
  AddItem(help, "HelpSupportMenu", "Contact Veltrane &Support...");
  AddItem(help, "HelpOnlineTutorialsMenu", "Online Tutorials...");
  AddItem(help, "HelpAboutMenu", "About...");
}
