/*
 * Builds a tabbed help dialog whose three pages are each loaded once, in the constructor, from the
 * user guide files located through FindHelpTopic and HelpFolder. The order of kPages sets the tab
 * indices that the page constants in the header name (0, 1, 2). ShowPage selects a tab and then
 * runs the dialog modally, and CurrentPage lets a caller reopen the dialog on the same tab.
 */
#include "VOCReducerHelpForm.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

#include "FormParts.h"
#include "HelpTopics.h"

namespace {

// Pairs a tab title with the help context used to find its page.
struct PageOf {
  const char* title;
  int context;
};
constexpr PageOf kPages[] = {{"Center Channel Removal", arl::kHelpCenterChannelRemoval},
                             {"Note Scrubber Removal", arl::kHelpNoteScrubber},
                             {"Mono to Stereo Convert", arl::kHelpMonoToStereo}};

// The user guide's page of a context, or a pointer to the guide when it is not installed.
void LoadPage(QTextBrowser* browser, int context) {
  const arl::HelpTopic* topic = arl::FindHelpTopic(context);
  const std::string folder = arl::HelpFolder();
  // The fallback text is used when the context has no topic, the folder name is empty, or the file
  // cannot be opened.
  if (topic != nullptr && !folder.empty()) {
    const auto path = std::filesystem::path(folder) / topic->page;
    QFile file(QString::fromStdString(path.string()));
    if (file.open(QIODevice::ReadOnly)) {
      // The search path is the guide folder, so relative resources named in the HTML are looked up
      // there.
      browser->setSearchPaths({QString::fromStdString(folder)});
      browser->setHtml(QString::fromUtf8(file.readAll()));
      return;
    }
  }
  browser->setPlainText(QStringLiteral("The user guide is not installed. Reinstall Veltrane Auralith to read it."));
}

}  // namespace

TVOCReducerHelpForm::TVOCReducerHelpForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TVOCReducerHelpForm"));
  setWindowTitle(QStringLiteral("Veltrane Vocal Reducer"));
  setModal(true);
  resize(520, 440);
  auto* layout = new QVBoxLayout(this);
  HeadingLabel = MakeVocalReducerHeading(this);
  layout->addWidget(HeadingLabel);
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  // The count of 3 matches the sizes of both kPages and PageTexts.
  for (int i = 0; i < 3; ++i) {
    auto* browser = new QTextBrowser(Pages);
    browser->setObjectName(QStringLiteral("PageText%1").arg(i));
    browser->setReadOnly(true);
    // With link opening turned off, clicking a link does not navigate away from the loaded page.
    browser->setOpenLinks(false);
    LoadPage(browser, kPages[i].context);
    Pages->addTab(browser, QString::fromLatin1(kPages[i].title));
    PageTexts[i] = browser;
  }
  layout->addWidget(Pages, 1);
  CloseButton = new QPushButton(QStringLiteral("&Close"), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  layout->addWidget(CloseButton, 0, Qt::AlignRight);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TVOCReducerHelpForm::ShowPage(int page) {
  // An out-of-range page leaves the current tab selected, but the dialog is still shown.
  if (page >= 0 && page < Pages->count()) Pages->setCurrentIndex(page);
  exec();
}

int TVOCReducerHelpForm::CurrentPage() const { return Pages->currentIndex(); }
