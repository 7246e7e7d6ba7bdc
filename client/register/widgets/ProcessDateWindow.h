#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;

// The small window of the processing date (ProcessDateForm), without a border:
// "as soon as possible" or "not before" a date between tomorrow and the latest
// processing date. As a popup it closes when the user clicks elsewhere,
// handing over nothing.
class ProcessDateWindow : public QWidget {
    Q_OBJECT
public:
    // accepted receives the chosen date, or a null date for as soon as possible.
    ProcessDateWindow(QDate current, QDate latest, std::function<void(QDate)> accepted, QWidget* parent = nullptr);

private:
    void setLater(bool later);

    QLabel* asapLabel;
    QCheckBox* laterCheckBox;
    QDateEdit* datePicker;
    std::function<void(QDate)> accepted;
};
