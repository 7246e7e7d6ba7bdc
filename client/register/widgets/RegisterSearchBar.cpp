#include "client/register/widgets/RegisterSearchBar.h"

#include "client/base/Localisation.h"
#include "client/ui/UserNotice.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

// The help notice on the wildcards.
QString searchHelpText() {
    using Localisation::text;
    return text("client_text_searchinfo_1") + '\n' + text("client_text_searchinfo_2") + "\n\n" +
           text("client_text_two_wildcards") + ' ' + text("client_text_wildcards_use") + "\n\n" +
           text("client_text_wildcards_examples") + "\n\n" + text("client_text_wildcards_dot") + '\n' +
           text("client_text_wildcards_asterisk");
}

}  // namespace

RegisterSearchBar::RegisterSearchBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    auto* textLabel = new QLabel("~client_label_text_contains", this);
    FullTextSearchEdit = new QLineEdit(this);
    FullTextSearchEdit->setObjectName("FullTextSearchEdit");
    FullTextSearchEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    FromLabel = new QLabel("~client_label_created_from", this);
    FromLabel->setObjectName("FromLabel");
    FullTextSearchFromDateTimePicker = new QDateEdit(QDate(2000, 1, 1), this);
    FullTextSearchFromDateTimePicker->setObjectName("FullTextSearchFromDateTimePicker");
    FullTextSearchFromDateTimePicker->setCalendarPopup(true);
    ToLabel = new QLabel("~client_label_created_until", this);
    ToLabel->setObjectName("ToLabel");
    FullTextSearchToDateTimePicker = new QDateEdit(QDate::currentDate(), this);
    FullTextSearchToDateTimePicker->setObjectName("FullTextSearchToDateTimePicker");
    FullTextSearchToDateTimePicker->setCalendarPopup(true);
    bsPngImageView1 = new QToolButton(this);
    bsPngImageView1->setObjectName("bsPngImageView1");
    bsPngImageView1->setText("?");
    bsPngImageView1->setAutoRaise(true);

    row->addWidget(textLabel);
    row->addWidget(FullTextSearchEdit, 1);
    row->addWidget(FromLabel);
    row->addWidget(FullTextSearchFromDateTimePicker);
    row->addWidget(ToLabel);
    row->addWidget(FullTextSearchToDateTimePicker);
    row->addWidget(bsPngImageView1);

    FullTextSearchEditPopupMenu = new QMenu(this);
    FullTextSearchEditPopupMenu->setObjectName("FullTextSearchEditPopupMenu");
    FullTextSearchEditPopupMenu->addAction(QStringLiteral("Text aus Zwischenablage einfügen"), FullTextSearchEdit,
                                           &QLineEdit::paste);
    FullTextSearchEditPopupMenu->addAction(QStringLiteral("Markierten Text in Zwischenablage kopieren"),
                                           FullTextSearchEdit, &QLineEdit::copy);
    FullTextSearchEditPopupMenu->addAction(QStringLiteral("Textfeld leeren"), FullTextSearchEdit, &QLineEdit::clear);

    connect(FullTextSearchEdit, &QLineEdit::textChanged, this, &RegisterSearchBar::searchChanged);
    connect(FullTextSearchEdit, &QWidget::customContextMenuRequested, this, &RegisterSearchBar::showEditMenu);
    connect(FullTextSearchFromDateTimePicker, &QDateEdit::dateChanged, this, &RegisterSearchBar::searchChanged);
    connect(FullTextSearchToDateTimePicker, &QDateEdit::dateChanged, this, &RegisterSearchBar::searchChanged);
    connect(bsPngImageView1, &QToolButton::clicked, this, [] { showUserNotice(searchHelpText()); });
}

RegisterSearch RegisterSearchBar::search() const {
    return {FullTextSearchFromDateTimePicker->date(), FullTextSearchToDateTimePicker->date(),
            FullTextSearchEdit->text()};
}

void RegisterSearchBar::setPage(RegisterPage page) {
    const bool sent = page == RegisterPage::Sent;
    FromLabel->setText(Localisation::text(sent ? "client_label_transferred_from" : "client_label_created_from"));
    ToLabel->setText(Localisation::text(sent ? "client_label_transferred_until" : "client_label_created_until"));
}

void RegisterSearchBar::showEditMenu(const QPoint& position) {
    FullTextSearchEditPopupMenu->exec(FullTextSearchEdit->mapToGlobal(position));
}
