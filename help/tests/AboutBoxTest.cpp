// The About box: the picture, the version line and the OK button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "AboutBox.h"
#include "ArlVersion.h"
#include "QtTestApp.h"

namespace {

// Empty and whitespace-only versions both give the fallback text. Any other version gets "Version
// " in front.
TEST(AboutBox, VersionLine) {
  EXPECT_EQ(arl::AboutVersionText(QStringLiteral("1.2.3")), QStringLiteral("Version 1.2.3"));
  EXPECT_EQ(arl::AboutVersionText(QString()), QStringLiteral("No Version Information Found"));
  EXPECT_EQ(arl::AboutVersionText(QStringLiteral(" ")), QStringLiteral("No Version Information Found"));
}

// The box is modal, so the zero-delay timer queued before ShowAboutBox runs inside the box's own
// event loop. It reads the labels and then clicks OK, and only that click lets ShowAboutBox
// return.
TEST(AboutBox, ShowsPictureAndCompiledVersionAndClosesWithOk) {
  EXPECT_STRNE(arl::kProductVersion, "");
  QString shownVersion;
  bool hadPicture = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<arl::TAboutBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shownVersion = box->findChild<QLabel*>(QStringLiteral("Version"))->text();
    const QLabel* picture = box->findChild<QLabel*>(QStringLiteral("ProgramIcon"));
    hadPicture = !picture->pixmap().isNull();
    box->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
  });
  arl::ShowAboutBox();
  EXPECT_EQ(shownVersion, QStringLiteral("Version ") + QString::fromLatin1(arl::kProductVersion));
  EXPECT_TRUE(hadPicture);
}

}  // namespace
