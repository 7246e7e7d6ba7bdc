/*
 * Checks both ways Question::ask gets its answer: from a queue filled beforehand and from a click
 * on a real message box. The call returns only once it has an answer, so a box has to be clicked
 * by a timer armed before the call; that timer also records what the box showed. Queue and
 * recorded texts are reached through static calls and outlive a test, so the fixture resets them
 * after each one.
 */
#include "client/ui/Question.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Widgets need a QApplication and a process may hold only one, so an existing one is reused.
void ensureApplication() {
    if (QApplication::instance()) return;
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "question_test";
    static char* argv[] = {name, nullptr};
    // Takes effect only if set before the application is constructed; a platform chosen by the
    // caller wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
}

// The question box as it showed, before the user's click.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool buttonPictures = false;
};

// Clicks `answer` on the next question box that shows and tells what it showed.
class BoxClicker {
public:
    // Construct it before calling ask: the timer fires inside the box's event loop, polling every
    // 10 ms until a box is visible.
    explicit BoxClicker(QMessageBox::StandardButton answer) {
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible()) continue;
                QPushButton* byDefault = box->defaultButton();
                // Read before the click, which closes the box.
                shown = ShownBox{box->windowTitle(), box->text(), box->standardButtons(),
                                 byDefault ? box->standardButton(byDefault) : QMessageBox::NoButton};
                for (QAbstractButton* button : box->buttons()) shown->buttonPictures |= !button->icon().isNull();
                // The answer must be one of the box's buttons; button() returns null for others.
                box->button(answer)->click();
                timer.stop();
            }
        });
        timer.start(10);
    }
    // Stays empty as long as no box has been clicked.
    std::optional<ShownBox> shown;

private:
    QTimer timer;
};

// A desktop style that puts stock pictures on the buttons of dialogs.
class PicturedButtonsStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        // Forces icons on, so the test for missing pictures means something under any base style.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

class QuestionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        QApplication::setApplicationName("Velmora");
        // The application takes ownership and deletes the style it replaces.
        QApplication::setStyle(new PicturedButtonsStyle);
    }
    void TearDown() override { Question::resetAnswers(); }
};

TEST_F(QuestionTest, QueuedAnswersAreGivenInOrderWithoutABox) {
    Question::answerNext(QMessageBox::No);
    Question::answerNext(QMessageBox::Abort);
    // A shown box would be clicked Yes: the answers below tell the queue from the box.
    BoxClicker clicker(QMessageBox::Yes);

    EXPECT_EQ(Question::ask(nullptr, "Erste Frage?", QMessageBox::Yes | QMessageBox::No), QMessageBox::No);
    EXPECT_EQ(Question::ask(nullptr, "Zweite Frage?", QMessageBox::Yes | QMessageBox::Abort), QMessageBox::Abort);
    EXPECT_FALSE(clicker.shown);
    EXPECT_EQ(Question::answeredTexts(), (QStringList{"Erste Frage?", "Zweite Frage?"}));

    // The same clicker is still armed, as it has found no box so far.
    EXPECT_EQ(Question::ask(nullptr, "Dritte Frage?", QMessageBox::Yes | QMessageBox::No), QMessageBox::Yes)
        << "the queue is used up: the box asks";
    EXPECT_TRUE(clicker.shown);
    // Still 2: a question answered through the box is not recorded.
    EXPECT_EQ(Question::answeredTexts().size(), 2);

    Question::answerNext(QMessageBox::No);
    Question::resetAnswers();
    EXPECT_TRUE(Question::answeredTexts().isEmpty());
}

TEST_F(QuestionTest, TheBoxShowsTitleTextButtonsAndDefault) {
    const struct {
        const char* name;
        QString title;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton click;
        QString shownTitle;
    } cases[] = {
        {"application name", {}, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, QMessageBox::No, "Velmora"},
        {"own title", "Velmora - Übertragung", QMessageBox::Yes | QMessageBox::Abort, QMessageBox::Abort,
         QMessageBox::Yes, "Velmora - Übertragung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxClicker clicker(c.click);
        EXPECT_EQ(Question::ask(nullptr, "Wirklich?", c.buttons, c.defaultButton, c.title), c.click);
        // Must stop the test here, since the lines below dereference the optional.
        ASSERT_TRUE(clicker.shown);
        EXPECT_EQ(clicker.shown->title, c.shownTitle);
        EXPECT_EQ(clicker.shown->text, "Wirklich?");
        EXPECT_EQ(clicker.shown->buttons, c.buttons);
        EXPECT_FALSE(clicker.shown->buttonPictures) << "the captions say it";
        // With NoButton requested, the resulting default is left unchecked.
        if (c.defaultButton != QMessageBox::NoButton) EXPECT_EQ(clicker.shown->defaultButton, c.defaultButton);
    }
}

}  // namespace
