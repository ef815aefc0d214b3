/*
 * Runs one shared help window. Open creates a THelpForm on first use, marks it delete-on-close and
 * keeps it in a QPointer that reads null once the window is destroyed, so the next request builds
 * a new one. ShowHelp maps a context through FindHelpTopic, while ShowHelpContents and
 * ShowHelpIndex name fixed pages. All three reach Open, which loads the page with ShowPage and
 * raises the window, or tells the user the page is missing and returns 1. Link clicks inside the
 * window are routed by hand.
 */
#include "HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ErrorMessage.h"
#include "HelpTopics.h"
#include "Prompt.h"

namespace arl {
namespace {

// Null until the first Open, and null again after the user closes the window.
QPointer<THelpForm>& Window() {
  static QPointer<THelpForm> window;
  return window;
}

// Read anew on each call, so a SetHelpFolder change takes effect at once.
QString Folder() { return QString::fromStdString(HelpFolder()); }

// Gets a page file name, or the context number as text when the context has no page.
void TellMissing(const QString& what) {
  ShowText("The help page " + what.toStdString() +
               " could not be found. Please reinstall the program to restore its help.",
           "Veltrane Auralith", PromptIcon::Error);
}

int Open(const QString& page) {
  THelpForm* form = Window();
  if (!form) {
    form = new THelpForm;
    form->setAttribute(Qt::WA_DeleteOnClose);
    Window() = form;
  }
  // A missing page returns before show(), so the window is not brought forward.
  if (!form->ShowPage(page)) {
    TellMissing(page);
    return 1;
  }
  form->show();
  form->raise();
  form->activateWindow();
  return 0;
}

}  // namespace

// Qt::Window keeps it a top-level window even when a parent is given.
THelpForm::THelpForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpForm"));
  setWindowTitle(QStringLiteral("Auralith Help"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto addButton = [&](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    bar->addWidget(b);
    return b;
  };
  QPushButton* contents = addButton("&Contents", "ContentsButton");
  QPushButton* index = addButton("&Index", "IndexButton");
  QPushButton* back = addButton("&Back", "BackButton");
  QPushButton* forward = addButton("&Forward", "ForwardButton");
  bar->addStretch();
  layout->addLayout(bar);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("HelpBrowser"));
  // Links are followed here: pages of the guide in this window, addresses outside it in the
  // user's browser.
  browser_->setOpenLinks(false);
  layout->addWidget(browser_);
  // Both buttons start disabled; the availability signals below keep them in step with the
  // history.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(contents, &QPushButton::clicked, this, [this] { ShowPage(QString::fromLatin1(kHelpContentsPage)); });
  connect(index, &QPushButton::clicked, this, [this] { ShowPage(QString::fromLatin1(kHelpIndexPage)); });
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    const QString scheme = url.scheme();
    // Web and mail links go to the system's handler instead of this browser.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
      Prompts().OpenUrl(url.toString().toStdString());
      return;
    }
    // Relative links resolve against the current page, so "mute.html" clicked on
    // ".../help/editor.html" becomes ".../help/mute.html".
    const QUrl target = browser_->source().resolved(url);
    // A link to a missing local file is ignored and the current page stays.
    if (target.isLocalFile() && !QFileInfo(target.toLocalFile()).isFile()) return;
    browser_->setSource(target);
  });
  resize(720, 600);
}

bool THelpForm::ShowPage(const QString& page) {
  const QString path = QDir(Folder()).filePath(page);
  // An empty folder is refused before the file test.
  if (Folder().isEmpty() || !QFileInfo(path).isFile()) return false;
  // The search path lets the browser find images and relative resources beside the pages.
  browser_->setSearchPaths({Folder()});
  browser_->setSource(QUrl::fromLocalFile(path));
  return true;
}

// An empty source gives an empty file name.
QString THelpForm::CurrentPage() const { return QFileInfo(browser_->source().toLocalFile()).fileName(); }

int ShowHelp(int context) {
  const HelpTopic* topic = FindHelpTopic(context);
  if (!topic) {
    TellMissing(QString::number(context));
    return 1;
  }
  return Open(QString::fromLatin1(topic->page));
}

int ShowHelpContents() { return Open(QString::fromLatin1(kHelpContentsPage)); }

int ShowHelpIndex() { return Open(QString::fromLatin1(kHelpIndexPage)); }

THelpForm* HelpWindowIfOpen() { return Window(); }

}  // namespace arl
