// The help table against the pages: every context has a page file, in the sources and beside the
// built program, and every link inside the guide leads to a page that exists.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <set>

#include "HelpTopics.h"

namespace {

// Returns an empty string when the file cannot be opened, so the heading checks below fail instead
// of crashing.
QString ReadPage(const QString& folder, const QString& page) {
  QFile f(QDir(folder).filePath(page));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

TEST(HelpTopics, EveryContextHasItsOwnPageInTheSourcesAndBesideTheProgram) {
  std::set<int> contexts;
  std::set<std::string> pages;
  for (const arl::HelpTopic& topic : arl::HelpTopics()) {
    // insert().second is false on a duplicate, so each context and each page file may appear only
    // once in the table.
    EXPECT_TRUE(contexts.insert(topic.context).second) << topic.context;
    EXPECT_TRUE(pages.insert(topic.page).second) << topic.page;
    // The page must carry its title as its <h1> heading in both places: the source folder and the
    // copy beside the built program.
    for (const char* folder : {ARL_HELP_SOURCE_DIR, ARL_HELP_BUILD_DIR}) {
      const QString text = ReadPage(QString::fromLatin1(folder), QString::fromLatin1(topic.page));
      EXPECT_TRUE(text.contains(QStringLiteral("<h1>") + QString::fromLatin1(topic.title) + QStringLiteral("</h1>")))
          << folder << "/" << topic.page;
    }
  }
  // The contexts the program's windows and dialogs open (101 to 103: the vocal reducer's help pages).
  EXPECT_EQ(contexts, (std::set<int>{16, 19, 31, 37, 45, 50, 53, 56, 58, 99, 101, 102, 103}));
  // Each listed context must resolve, while 0 and 46, which are not in the set, must give null.
  for (int context : contexts) ASSERT_NE(arl::FindHelpTopic(context), nullptr);
  EXPECT_EQ(arl::FindHelpTopic(0), nullptr);
  EXPECT_EQ(arl::FindHelpTopic(46), nullptr);
}

TEST(HelpTopics, ContentsListsEveryPageAndEveryLinkOfTheGuideResolves) {
  const QString folder = QString::fromLatin1(ARL_HELP_SOURCE_DIR);
  const QString contents = ReadPage(folder, QString::fromLatin1(arl::kHelpContentsPage));
  for (const arl::HelpTopic& topic : arl::HelpTopics())
    EXPECT_TRUE(contents.contains(QStringLiteral("href=\"%1\"").arg(QString::fromLatin1(topic.page)))) << topic.page;
  EXPECT_TRUE(contents.contains(QStringLiteral("href=\"index.html\"")));

  // An href containing '#' or ':' does not match, so fragments and addresses with a scheme are
  // skipped. Only plain relative file links are checked for existence.
  const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)\""));
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files);
  // The folder must hold exactly two HTML files more than there are topics, so a stray or missing
  // page fails the count.
  ASSERT_EQ(files.size(), static_cast<qsizetype>(arl::HelpTopics().size()) + 2);
  for (const QString& file : files) {
    const QString text = ReadPage(folder, file);
    for (auto it = href.globalMatch(text); it.hasNext();) {
      const QString target = it.next().captured(1);
      EXPECT_TRUE(QFile::exists(QDir(folder).filePath(target))) << file.toStdString() << " -> " << target.toStdString();
    }
  }
}

// Setting an empty folder must bring back the default, which ends in "/help".
TEST(HelpTopics, FolderIsBesideTheProgramUnlessOverridden) {
  const std::string own = arl::HelpFolder();
  EXPECT_TRUE(QString::fromStdString(own).endsWith(QStringLiteral("/help")));
  arl::SetHelpFolder("elsewhere");
  EXPECT_EQ(arl::HelpFolder(), "elsewhere");
  arl::SetHelpFolder("");
  EXPECT_EQ(arl::HelpFolder(), own);
}

}  // namespace
