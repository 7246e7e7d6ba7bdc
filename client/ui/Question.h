#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// Every question the windows ask the user (a modal question box) goes through
// this class, so that a test can answer in advance instead of finding the box
// on the screen. Main thread only.
class Question {
public:
    // Shows the question box modal to parent, titled with the caller's title or
    // else the application name, and returns the button the user chose (the
    // box's escape button when it was closed). An answer queued by a test is
    // returned instead, and no box is shown.
    static QMessageBox::StandardButton ask(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                           const QString& title = {});

    // Tests: the answer of the next question not yet answered, after those
    // queued before.
    static void answerNext(QMessageBox::StandardButton answer);
    // Tests: the texts of the questions answered from the queue, in order.
    static QStringList answeredTexts();
    // Tests: forgets the queued answers and the answered texts.
    static void resetAnswers();
};
