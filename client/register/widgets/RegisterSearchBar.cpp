/*
 * Collects the text and date limits of a register search and signals when one of them changes. The
 * bar holds no search state beside its widgets: search() reads them at each call, so whoever
 * receives searchChanged can ask for the current values at once. Changing the page renames the
 * date labels and leaves the entered values alone.
 */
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
    // Single line breaks join lines of one paragraph, double ones separate the paragraphs.
    return text("client_text_searchinfo_1") + '\n' + text("client_text_searchinfo_2") + "\n\n" +
           text("client_text_two_wildcards") + ' ' + text("client_text_wildcards_use") + "\n\n" +
           text("client_text_wildcards_examples") + "\n\n" + text("client_text_wildcards_dot") + '\n' +
           text("client_text_wildcards_asterisk");
}

}  // namespace

// The signals are connected after the start values are set, so building the bar does not ask for a
// load.
RegisterSearchBar::RegisterSearchBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    auto* textLabel = new QLabel("~client_label_text_contains", this);
    fullTextSearchEdit = new QLineEdit(this);
    fullTextSearchEdit->setObjectName("FullTextSearchEdit");
    // Replaces the line edit's built-in context menu with searchEditMenu, which showEditMenu
    // opens.
    fullTextSearchEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    fromLabel = new QLabel("~client_label_created_from", this);
    fromLabel->setObjectName("FromLabel");
    fromDatePicker = new QDateEdit(QDate(2000, 1, 1), this);
    fromDatePicker->setObjectName("FullTextSearchFromDateTimePicker");
    fromDatePicker->setCalendarPopup(true);
    toLabel = new QLabel("~client_label_created_until", this);
    toLabel->setObjectName("ToLabel");
    toDatePicker = new QDateEdit(QDate::currentDate(), this);
    toDatePicker->setObjectName("FullTextSearchToDateTimePicker");
    toDatePicker->setCalendarPopup(true);
    searchHelpButton = new QToolButton(this);
    searchHelpButton->setObjectName("bsPngImageView1");
    searchHelpButton->setText("?");
    searchHelpButton->setAutoRaise(true);

    row->addWidget(textLabel);
    // The stretch of 1 gives the text field the spare width; the other widgets have none.
    row->addWidget(fullTextSearchEdit, 1);
    row->addWidget(fromLabel);
    row->addWidget(fromDatePicker);
    row->addWidget(toLabel);
    row->addWidget(toDatePicker);
    row->addWidget(searchHelpButton);

    searchEditMenu = new QMenu(this);
    searchEditMenu->setObjectName("FullTextSearchEditPopupMenu");
    // The menu actions act on the line edit itself, so pasting or clearing reaches searchChanged
    // through textChanged like typing does.
    searchEditMenu->addAction(QStringLiteral("Text aus Zwischenablage einfügen"), fullTextSearchEdit,
                              &QLineEdit::paste);
    searchEditMenu->addAction(QStringLiteral("Markierten Text in Zwischenablage kopieren"), fullTextSearchEdit,
                              &QLineEdit::copy);
    searchEditMenu->addAction(QStringLiteral("Textfeld leeren"), fullTextSearchEdit, &QLineEdit::clear);

    // textChanged fires on each edit, not on Enter, so a receiver that loads does so for every
    // typed character.
    connect(fullTextSearchEdit, &QLineEdit::textChanged, this, &RegisterSearchBar::searchChanged);
    connect(fullTextSearchEdit, &QWidget::customContextMenuRequested, this, &RegisterSearchBar::showEditMenu);
    connect(fromDatePicker, &QDateEdit::dateChanged, this, &RegisterSearchBar::searchChanged);
    connect(toDatePicker, &QDateEdit::dateChanged, this, &RegisterSearchBar::searchChanged);
    connect(searchHelpButton, &QToolButton::clicked, this, [] { showUserNotice(searchHelpText()); });
}

RegisterSearch RegisterSearchBar::search() const {
    // The values are positional and must follow the member order of RegisterSearch: first day,
    // last day, text. The text goes out as typed, without trimming.
    return {fromDatePicker->date(), toDatePicker->date(), fullTextSearchEdit->text()};
}

void RegisterSearchBar::setPage(RegisterPage page) {
    const bool sent = page == RegisterPage::Sent;
    // Only the sent page has its own wording; all the other pages share the labels of the creation
    // date.
    fromLabel->setText(Localisation::text(sent ? "client_label_transferred_from" : "client_label_created_from"));
    toLabel->setText(Localisation::text(sent ? "client_label_transferred_until" : "client_label_created_until"));
}

void RegisterSearchBar::showEditMenu(const QPoint& position) {
    // The position arrives in the line edit's coordinates, while exec expects global ones.
    searchEditMenu->exec(fullTextSearchEdit->mapToGlobal(position));
}
