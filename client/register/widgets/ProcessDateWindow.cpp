/*
 * Lets the user choose between immediate processing and a later date, and hands the choice to a
 * callback once. The check box drives the rest: setLater keeps the struck-out label and the picker
 * in step with it, and the accept button reads both. The window deletes itself on closing, so it
 * must be created with new.
 */
#include "client/register/widgets/ProcessDateWindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ProcessDateWindow::ProcessDateWindow(QDate current, QDate latest, std::function<void(QDate)> accepted, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), accepted(std::move(accepted)) {
    setObjectName("ProcessDateForm");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);
    asapLabel = new QLabel(QStringLiteral("Die Sendung wird schnellstmöglich verarbeitet"), this);
    laterCheckBox = new QCheckBox(QStringLiteral("erst verarbeiten am"), this);
    laterCheckBox->setObjectName("ErstVerarbeitenAmCheckBox");
    datePicker = new QDateEdit(this);
    datePicker->setObjectName("ProcessDateDateTimePicker");
    datePicker->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    datePicker->setCalendarPopup(true);
    const QDate today = QDate::currentDate();
    // An invalid latest date would make setDateRange do nothing and leave the picker without these
    // limits, so today stands in for it.
    datePicker->setDateRange(today, latest.isValid() ? latest : today);
    auto* acceptButton = new QPushButton(QStringLiteral("übernehmen"), this);
    acceptButton->setObjectName("ProcessDateAcceptButton");
    column->addWidget(asapLabel);
    column->addWidget(laterCheckBox);
    column->addWidget(datePicker);
    column->addWidget(acceptButton);

    // A date of today or earlier is as soon as possible.
    const bool later = current.isValid() && current > today;
    laterCheckBox->setChecked(later);
    // Called by hand because toggled is connected only further down; the stored date can then be
    // set without the handler replacing it with tomorrow.
    setLater(later);
    if (later) datePicker->setDate(current);
    connect(laterCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        setLater(on);
        datePicker->setDate(QDate::currentDate().addDays(on ? 1 : 0));
    });
    connect(acceptButton, &QPushButton::clicked, this, [this] {
        const QDate chosen = laterCheckBox->isChecked() ? datePicker->date() : QDate();
        const std::function<void(QDate)> handOver = this->accepted;
        // The local copy handOver keeps the callback callable after the member is emptied and the
        // window closed.
        this->accepted = {};  // closing must not hand over a second time
        close();
        if (handOver) handOver(chosen);
    });
}

void ProcessDateWindow::setLater(bool later) {
    // font() gives a read-only reference, so a copy is changed and set back.
    QFont font = asapLabel->font();
    font.setStrikeOut(later);
    asapLabel->setFont(font);
    datePicker->setEnabled(later);
    if (!later) datePicker->setDate(QDate::currentDate());
}
