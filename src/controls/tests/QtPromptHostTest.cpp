// The real message box behind the prompt seam (offscreen): its default button, the one Enter
// presses, as the request names it, and Qt's own choice where the request names none.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

#include "QtPromptHost.h"
#include "QtTestApp.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp = ::testing::AddGlobalTestEnvironment(new arltest::QtAppEnvironment);

// What a shown box looked like, and what Enter on it answered.
struct Shown {
  QString defaultText;  // the text of the button drawn as the default, empty when none
  QString text;
  int boxes = 0;
};

// Presses Enter on each message box once it is up, after noting its default button.
class EnterPresser {
 public:
  explicit EnterPresser(Shown& shown)
      : answerer_(
            [&shown](QWidget* modal) {
              auto* box = qobject_cast<QMessageBox*>(modal);
              if (box == nullptr) return;
              ++shown.boxes;
              shown.text = box->text();
              shown.defaultText = arltest::DefaultButtonText(*box);
              QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
            },
            10) {}

 private:
  arltest::ModalAnswerer answerer_;
};

QString ButtonText(QMessageBox::StandardButton button) {
  QMessageBox probe;
  probe.setStandardButtons(button);
  return probe.button(button)->text();
}

struct DefaultCase {
  const char* what;
  arl::PromptButtons buttons;
  std::optional<arl::PromptAnswer> defaultButton;
  QMessageBox::StandardButtons qtButtons;  // the same set for a box made directly
  QMessageBox::StandardButton expected;    // NoButton: whatever Qt chooses for a box made directly
  arl::PromptAnswer enterAnswers;
};

TEST(QtPromptHost, EnterPressesTheDefaultButtonTheRequestNames) {
  const DefaultCase cases[] = {
      {"Yes/No with No", arl::PromptButtons::YesNo, arl::PromptAnswer::No, QMessageBox::Yes | QMessageBox::No,
       QMessageBox::No, arl::PromptAnswer::No},
      {"Yes/No with Yes", arl::PromptButtons::YesNo, arl::PromptAnswer::Yes, QMessageBox::Yes | QMessageBox::No,
       QMessageBox::Yes, arl::PromptAnswer::Yes},
      {"Yes/No/Cancel with Cancel", arl::PromptButtons::YesNoCancel, arl::PromptAnswer::Cancel,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel, arl::PromptAnswer::Cancel},
      {"OK/Cancel with Cancel", arl::PromptButtons::OkCancel, arl::PromptAnswer::Cancel,
       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, arl::PromptAnswer::Cancel},
      {"Yes/No unnamed", arl::PromptButtons::YesNo, std::nullopt, QMessageBox::Yes | QMessageBox::No,
       QMessageBox::NoButton, arl::PromptAnswer::Yes},
      {"OK/Cancel unnamed", arl::PromptButtons::OkCancel, std::nullopt, QMessageBox::Ok | QMessageBox::Cancel,
       QMessageBox::NoButton, arl::PromptAnswer::Ok},
      {"a default that is not in the box", arl::PromptButtons::YesNo, arl::PromptAnswer::Retry,
       QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, arl::PromptAnswer::Yes},
  };
  arl::QtPromptHost host;
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    QString expected = c.expected == QMessageBox::NoButton ? QString() : ButtonText(c.expected);
    if (c.expected == QMessageBox::NoButton) {
      // The box Qt makes by itself for the same buttons.
      Shown direct;
      EnterPresser presser(direct);
      QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("direct"), c.qtButtons);
      box.exec();
      ASSERT_EQ(direct.boxes, 1);
      expected = direct.defaultText;
    }
    Shown shown;
    arl::MessageBoxRequest request;
    request.text = "question";
    request.title = "t";
    request.icon = arl::PromptIcon::Question;
    request.buttons = c.buttons;
    request.defaultButton = c.defaultButton;
    arl::PromptAnswer answer;
    {
      EnterPresser presser(shown);
      answer = host.MessageBox(request);
    }
    ASSERT_EQ(shown.boxes, 1);
    EXPECT_EQ(shown.text, QStringLiteral("question"));
    EXPECT_FALSE(shown.defaultText.isEmpty());
    EXPECT_EQ(shown.defaultText.toStdString(), expected.toStdString());
    EXPECT_EQ(answer, c.enterAnswers);
  }
}

}  // namespace
