#pragma once

#include "client/register/CollectionGroup.h"
#include "client/register/RegisterSearch.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class Database;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabBar;
class QToolButton;
class RegisterView;

// The combine window (Implode): the letters of a group in their future order,
// one group per tab in automatic mode (one tab per recipient) or a single
// group without tabs in manual mode. The user reorders the letters, drops
// some, previews each, and combines the shown group or all groups. A group is
// read when its tab is first shown and kept while the window is open; closing
// the window forgets all groups. It opens modally, centred on the main window.
class CombineWindow : public QWidget {
    Q_OBJECT
public:
    CombineWindow(RegisterView& view, Database& database, QWidget* mainWindow);

    // Automatic mode: one tab per recipient (the stored texts); shows the first.
    void openForRecipients(const QStringList& recipients);
    // Manual mode: the combinable letters among the ids as one group.
    void openForLetters(const QList<qint32>& ids);

signals:
    // The letter is the focused mailing now: an open preview shows it, a closed one opens.
    void letterPreviewRequested(qint32 mailingId);
    // The letters of the focused mailing are being combined: the preview closes.
    void previewHideRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Group {
        QString recipient;                       // automatic mode
        QList<qint32> ids;                       // manual mode
        std::optional<CollectionGroup> letters;  // once read
    };

    void open(std::vector<Group> newGroups, const QStringList& tabCaptions);
    int shownGroup() const;
    void showGroup(int index);
    void display();
    void addLetterRow(const CollectionLetter& letter, int position, int count);
    void changeOrder(int position, void (*change)(CollectionGroup&, int));
    void dropLetterAt(int position);
    // Combines the shown group; true when it was combined.
    bool combineShownGroup(bool withNotice);
    void combineAllGroups();
    // The group goes: the last tab is shown, or the window closes when no group is left.
    void dropGroup(int index);
    void forgetGroups();

    RegisterView& view;
    Database& database;
    RegisterSearch search;
    std::vector<Group> groups;

    QTabBar* tabs;
    QScrollArea* scrollBox;
    QWidget* letterList;
    QLabel* duplexWarningLabel;
    QPushButton* applyButton;
    QPushButton* applyAllButton;
    QToolButton* helpButton;
};
