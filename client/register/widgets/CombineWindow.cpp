/*
 * Shows the letters of one or more groups as rows that can be reordered or dropped, and has a
 * group combined on request. open() replaces the groups, showGroup() reads a group's letters when
 * it is first shown, and display() rebuilds the rows from the group in memory. The row buttons
 * change that memory and call display() again; the database is written when combineShownGroup()
 * passes the letters to CollectionCommands. Groups and tabs match by index, except that a group of
 * checked letters has no tab. Closing the window forgets the groups.
 */
#include "client/register/widgets/CombineWindow.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/register/CollectionCommands.h"
#include "client/register/CollectionQueries.h"
#include "client/register/RecipientDisplay.h"
#include "client/register/RegisterDateTime.h"
#include "client/register/widgets/RegisterSearchBar.h"
#include "client/register/widgets/RegisterView.h"
#include "client/store/DatabaseError.h"
#include "client/ui/TranslateWindow.h"
#include "client/ui/UserNotice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// How far one turn step of the mouse wheel scrolls the letters.
constexpr int wheelStep = 20;

const char* const introduction =
    "Fassen Sie mehrere Sendungen in einem Briefkuvert zusammen und optimieren Sie dadurch die Portokosten.\n\n"
    "Alle Sendungen erhalten automatisch die Einstellungen der obersten (ersten) Sendung, ausgenommen des zuvor "
    "festgelegten Briefpapiers. Das Briefpapier kann weiterhin variieren.\n\n"
    "Nachträgliche Änderungen der Optionen bspw. von Simplex- auf Duplexdruck werden auf alle Sendungen in der "
    "Sammlung übernommen.";

QString helpText() {
    const auto info = [](int part) {
        return Localisation::text(QStringLiteral("client_text_combine_info_%1").arg(part));
    };
    // Parts 3 and 4 are joined by a single line break, the others by an empty line.
    return info(1) + "\r\n\r\n" + info(2) + "\r\n\r\n" + info(3) + "\r\n" + info(4) + "\r\n\r\n" + info(5);
}

// When the letter was read in, in the date and time format of the program's language.
QString addedText(const QString& stored) {
    const qint64 added = RegisterDateTime::parse(stored);
    return RegisterDateTime::date(added).toString(Localisation::dateFormat()) + u' ' +
           RegisterDateTime::time(added).toString(Localisation::timeFormat(false));
}

// A tab's caption: the shortened recipient on one line, its lines separated as an address is in a sentence.
QString tabCaption(const QString& recipient) {
    // "\r\n" is tried first, so that a Windows line break becomes one ", " and not two: "A\r\nB"
    // gives "A, B".
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    return shortenedRecipient(recipient).replace(lineBreak, QStringLiteral(", "));
}

QPushButton* letterButton(const char* objectName, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}

}  // namespace

// Builds the window once, without groups and without showing it; it is filled by open() and shown
// by showGroup().
CombineWindow::CombineWindow(RegisterView& view, Database& database, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window),
      view(view),
      database(database),
      tabs(new QTabBar(this)),
      scrollBox(new QScrollArea(this)),
      letterList(new QWidget(scrollBox)),
      duplexWarningLabel(new QLabel(this)),
      applyButton(new QPushButton("~client_text_combine_now", this)),
      applyAllButton(new QPushButton("~client_text_combine_all", this)),
      helpButton(new QToolButton(this)) {
    setObjectName("Implode");
    setWindowTitle("~client_title_combine");
    // Modal to the main window only: the preview a letter row opens is a window
    // of its own and stays usable beside it.
    setWindowModality(Qt::WindowModal);
    setMinimumSize(684, 136);

    auto* intro = new QLabel(QString::fromUtf8(introduction), this);
    intro->setObjectName("Label1");
    intro->setWordWrap(true);
    helpButton->setObjectName("bsPngImageView1");
    helpButton->setText(QStringLiteral("?"));
    duplexWarningLabel->setObjectName("DuplexWarningLabel");
    duplexWarningLabel->setWordWrap(true);
    duplexWarningLabel->setStyleSheet(QStringLiteral("color: red;"));
    duplexWarningLabel->hide();
    tabs->setObjectName("ImplodeSkinTabControl");
    tabs->setExpanding(false);
    // Each tab names its recipient whole; more tabs than the width holds scroll.
    tabs->setElideMode(Qt::ElideNone);
    tabs->setUsesScrollButtons(true);
    scrollBox->setObjectName("ImplodeSkinScrollBox");
    scrollBox->verticalScrollBar()->setObjectName("bsSkinScrollBar1");
    scrollBox->setWidgetResizable(true);
    scrollBox->setWidget(letterList);
    // The viewport receives the wheel events of the letter area, so the filter sits there and not
    // on the scroll area.
    scrollBox->viewport()->installEventFilter(this);
    // The layout installs itself on letterList; display() and addLetterRow() reach it through
    // letterList->layout().
    new QVBoxLayout(letterList);
    applyButton->setObjectName("ImplodeApplySkinButton");
    applyAllButton->setObjectName("ImplodeApplyAllSkinButton");
    applyAllButton->hide();

    auto* introRow = new QHBoxLayout;
    introRow->addWidget(intro, 1);
    introRow->addWidget(helpButton, 0, Qt::AlignTop);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(applyAllButton);
    buttonRow->addWidget(applyButton);
    auto* column = new QVBoxLayout(this);
    column->addLayout(introRow);
    column->addWidget(duplexWarningLabel);
    column->addWidget(tabs);
    column->addWidget(scrollBox, 1);
    column->addLayout(buttonRow);
    resize(760, 560);

    // The index is -1 when the last tab has gone, and there is no group to show then.
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0) showGroup(index);
    });
    connect(applyButton, &QPushButton::clicked, this, [this] { combineShownGroup(true); });
    connect(applyAllButton, &QPushButton::clicked, this, &CombineWindow::combineAllGroups);
    connect(helpButton, &QToolButton::clicked, this, [] { showUserNotice(helpText()); });
    translateWindow(this);
}

// The letters stay unset here, so with many recipients each group is read from the database when
// its tab is first shown.
void CombineWindow::openForRecipients(const QStringList& recipients) {
    std::vector<Group> newGroups;
    QStringList captions;
    for (const QString& recipient : recipients) {
        newGroups.push_back({recipient, {}, std::nullopt});
        captions << tabCaption(recipient);
    }
    open(std::move(newGroups), captions);
}

// A single group known by its ids. Without captions no tab is made, and shownGroup() then answers
// 0.
void CombineWindow::openForLetters(const QList<qint32>& ids) { open({{QString(), ids, std::nullopt}}, {}); }

void CombineWindow::open(std::vector<Group> newGroups, const QStringList& tabCaptions) {
    forgetGroups();
    // The search is kept from the moment of opening: groups read later use the same one, even if
    // the search bar has changed since.
    search = view.searchBar().search();
    groups = std::move(newGroups);
    {
        // Adding the first tab makes it current and would call showGroup() while the other tabs
        // are still to come.
        const QSignalBlocker quiet(tabs);
        for (const QString& caption : tabCaptions) tabs->addTab(caption);
    }
    tabs->setVisible(!tabCaptions.isEmpty());
    if (!groups.empty()) showGroup(0);
}

int CombineWindow::shownGroup() const { return tabs->count() > 0 ? tabs->currentIndex() : 0; }

void CombineWindow::showGroup(int index) {
    // Guards against an index for which there is no group.
    if (index < 0 || size_t(index) >= groups.size()) return;
    Group& group = groups[size_t(index)];
    // Read once per group, so the order and the dropped letters survive a change of tabs. An empty
    // id list means a group known by its recipient.
    if (!group.letters) {
        try {
            group.letters = group.ids.isEmpty() ? lettersOfRecipient(database, search, group.recipient)
                                                : lettersWithIds(database, search, group.ids);
        } catch (const DatabaseError& error) {
            Log::error(QStringLiteral("Die Briefe der Zusammenfassung konnten nicht gelesen werden: ") +
                       QString::fromUtf8(error.what()));
            // An empty group instead of none: display() dereferences the letters, and the failed
            // query is not repeated at every tab change.
            group.letters = CollectionGroup();
        }
    }
    display();
    // The position is set at the first showing alone; a window already open stays where the user
    // has moved it.
    if (!isVisible()) {
        if (QWidget* mainWindow = parentWidget()) move(mainWindow->geometry().center() - rect().center());
        show();
        raise();
        activateWindow();
    }
}

void CombineWindow::display() {
    // Takes out every item, including the stretch at the end, which has no widget and is simply
    // deleted.
    QLayout* rows = letterList->layout();
    while (QLayoutItem* item = rows->takeAt(0)) {
        // Later: the button that asked for the change is one of them.
        if (QWidget* row = item->widget()) {
            // Hidden and detached at once, so the old row is gone from the window although its
            // deletion waits for the event loop.
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
        }
        delete item;
    }
    // After forgetGroups() the rows are cleared and nothing is left to fill in.
    if (groups.empty()) return;
    // Requires that showGroup() has set the letters of this group before.
    const CollectionGroup& letters = *groups[size_t(shownGroup())].letters;
    // Also puts back the caption and the enabled state that combineShownGroup() changes while it
    // works.
    applyButton->setText(Localisation::format("client_text_combine", {QString::number(letters.size())}));
    applyButton->setEnabled(true);
    applyAllButton->setVisible(tabs->count() >= 2);
    for (int position = 0; position < letters.size(); ++position)
        addLetterRow(letters[position], position, int(letters.size()));
    // Takes up the spare height, so that a few rows stay together at the top.
    static_cast<QVBoxLayout*>(rows)->addStretch();
    const QString warning = duplexWarning(letters);
    duplexWarningLabel->setText(warning);
    duplexWarningLabel->setVisible(!warning.isEmpty());
}

// The row's buttons remember the position it was built for. That holds because each change of the
// order rebuilds all rows through display().
void CombineWindow::addLetterRow(const CollectionLetter& letter, int position, int count) {
    auto* row = new QWidget(letterList);
    row->setObjectName("ImplodeLetter");
    auto* memo = new QPlainTextEdit(letter.recipient, row);
    memo->setObjectName("RecipientMemo");
    memo->setReadOnly(true);
    memo->setFixedSize(260, 86);
    auto* info = new QLabel(Localisation::format("client_text_transfertime", {addedText(letter.added)}) +
                                QStringLiteral("\n\n") + Localisation::text("client_text_pages_included") + u' ' +
                                QString::number(letter.pageCount) +
                                QStringLiteral(" (automatische Leerseiten nicht mitgezählt)"),
                            row);
    info->setObjectName("LetterInfoLabel");
    info->setWordWrap(true);
    QPushButton* preview = letterButton("PreviewSpeedButton", Localisation::text("client_button_preview"), row);
    QPushButton* up = letterButton("MoveUpLayoutSpeedButton", Localisation::text("client_button_move_up"), row);
    QPushButton* noUse = letterButton("RemoveLayoutSpeedButton", Localisation::text("client_button_no_use"), row);
    QPushButton* down = letterButton("MoveDownLayoutSpeedButton", Localisation::text("client_button_move_down"), row);
    up->setEnabled(position > 0);
    // With three letters the last one is at position 2, and 2 + 1 < 3 is false, so it cannot move
    // down.
    down->setEnabled(position + 1 < count);

    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(10, 10, 10, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    // Recipient and details span the three rows in which the buttons for up, no use and down stand
    // below each other.
    grid->addWidget(memo, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(info, 0, 1, 3, 1, Qt::AlignTop);
    grid->addWidget(preview, 0, 2);
    grid->addWidget(up, 0, 3);
    grid->addWidget(noUse, 1, 3);
    grid->addWidget(down, 2, 3);
    grid->setColumnStretch(1, 1);
    letterList->layout()->addWidget(row);

    // Copied, because "letter" refers into a list that may be changed or gone when the button is
    // clicked.
    const qint32 id = letter.id;
    connect(preview, &QPushButton::clicked, this, [this, id] {
        view.focusMailing(id);
        emit letterPreviewRequested(id);
    });
    connect(up, &QPushButton::clicked, this, [this, position] { changeOrder(position, moveLetterUp); });
    connect(down, &QPushButton::clicked, this, [this, position] { changeOrder(position, moveLetterDown); });
    connect(noUse, &QPushButton::clicked, this, [this, position] { dropLetterAt(position); });
}

// Runs moveLetterUp or moveLetterDown on the group in memory; the database is not touched.
void CombineWindow::changeOrder(int position, void (*change)(CollectionGroup&, int)) {
    if (groups.empty()) return;
    change(*groups[size_t(shownGroup())].letters, position);
    display();
}

void CombineWindow::dropLetterAt(int position) {
    if (groups.empty()) return;
    const int index = shownGroup();
    // When dropLetter() returns false, the whole group is given up instead of the one letter.
    if (dropLetter(*groups[size_t(index)].letters, position))
        display();
    else
        dropGroup(index);
}

// Combines the shown group and returns whether it worked. With withNotice false the success
// message is left out, as combineAllGroups() gives one for all; a failure is shown either way.
bool CombineWindow::combineShownGroup(bool withNotice) {
    if (groups.empty()) return false;
    const int index = shownGroup();
    // A copy, because dropGroup() erases the group while the letters are still needed for the
    // refresh below.
    const CollectionGroup letters = *groups[size_t(index)].letters;
    applyButton->setEnabled(false);
    applyButton->setText(Localisation::text("client_text_combine_progress"));
    // The preview does not keep showing a letter that becomes part of a collection.
    for (const CollectionLetter& letter : letters) {
        // Checked before the combination, while the focused id still names a single letter. One
        // match is enough, as just one mailing has the focus.
        if (letter.id == view.focusedMailingId()) {
            view.clearFocusedMailing();
            emit previewHideRequested();
            break;
        }
    }
    const CombineOutcome outcome = CollectionCommands::combineGroup(database, letters);
    if (outcome.combined) {
        dropGroup(index);
        if (withNotice) showUserNotice(CollectionCommands::combinedNotice());
    } else {
        // The group stays for another try; the rebuild replaces the progress caption and enables
        // the button again.
        display();
        showUserNotice(outcome.failure);
    }
    // The rows of these letters are refreshed after success and failure alike.
    QList<qint32> ids;
    for (const CollectionLetter& letter : letters) ids << letter.id;
    view.refreshMailings(ids, true);
    return outcome.combined;
}

void CombineWindow::combineAllGroups() {
    bool allCombined = true;
    // Runs from the last group to the first, so that erasing one does not move those still to
    // come: of groups 0, 1 and 2, erasing 2 leaves 0 and 1 in place. A group that fails stays and
    // is passed over by the next step.
    for (int index = int(groups.size()) - 1; index >= 0 && !groups.empty(); --index) {
        // The events handled below may have taken groups away.
        if (size_t(index) >= groups.size()) continue;
        {
            // showGroup() is called explicitly below; the signal would call it a second time.
            const QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(index);
        }
        showGroup(index);
        // display() has just shown this button again. It must be hidden before events are handled,
        // or a click could start this loop inside itself.
        applyAllButton->hide();
        // Lets the window paint the group before the combination occupies the thread.
        QApplication::processEvents();
        if (!combineShownGroup(false)) allCombined = false;
    }
    // One message for the whole run; failures have already been reported group by group.
    if (allCombined) showUserNotice(CollectionCommands::combinedNotice());
}

// Removes a group together with its tab, since the two lists must keep the same indexes.
void CombineWindow::dropGroup(int index) {
    groups.erase(groups.begin() + index);
    if (groups.empty()) {
        // Closing runs forgetGroups(), which also removes the last tab still there.
        close();
        return;
    }
    // Removing a tab can change the current one, which would call showGroup() before the tabs have
    // settled.
    const QSignalBlocker quiet(tabs);
    tabs->removeTab(index);
    // Goes on with the last group, whichever was removed: the direction in which
    // combineAllGroups() works.
    tabs->setCurrentIndex(tabs->count() - 1);
    showGroup(tabs->count() - 1);
}

// The groups go first, so that display() finds none and just clears the rows. It returns before it
// reaches the warning and the button for all groups, which are therefore hidden here.
void CombineWindow::forgetGroups() {
    groups.clear();
    const QSignalBlocker quiet(tabs);
    while (tabs->count() > 0) tabs->removeTab(0);
    display();
    duplexWarningLabel->hide();
    applyAllButton->hide();
}

void CombineWindow::closeEvent(QCloseEvent* event) {
    // The window object is kept and opened again later, so it must not hold on to letters from
    // this time.
    forgetGroups();
    QWidget::closeEvent(event);
}

bool CombineWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scrollBox->viewport() && event->type() == QEvent::Wheel) {
        // Turning the wheel towards the user scrolls down.
        const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        QScrollBar* bar = scrollBox->verticalScrollBar();
        // The scroll bar keeps the value within its own range, so no check is needed at the ends.
        bar->setValue(bar->value() - steps * wheelStep);
        // Ends the event here; otherwise the scroll area would scroll by its own step as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
