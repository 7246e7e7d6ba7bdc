#include "client/ui/Question.h"

#include "client/ui/PlainMessageBox.h"

#include <QApplication>

#include <deque>

namespace {

// What tests queued and what the queue answered; empty outside tests.
struct Answers {
    std::deque<QMessageBox::StandardButton> queued;
    QStringList texts;
};

Answers& answers() {
    static Answers instance;
    return instance;
}

}  // namespace

QMessageBox::StandardButton Question::ask(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton, const QString& title) {
    Answers& prepared = answers();
    if (!prepared.queued.empty()) {
        const QMessageBox::StandardButton answer = prepared.queued.front();
        prepared.queued.pop_front();
        prepared.texts << text;
        return answer;
    }
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? QApplication::applicationName() : title, text, buttons,
                    parent);
    box.setDefaultButton(defaultButton);
    removeButtonPictures(box);
    // As QMessageBox::question answers; closing the box clicks its escape button.
    if (box.exec() == -1) return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

void Question::answerNext(QMessageBox::StandardButton answer) { answers().queued.push_back(answer); }

QStringList Question::answeredTexts() { return answers().texts; }

void Question::resetAnswers() { answers() = {}; }
