#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CombineWindow;
class Database;
class QAction;
class QPushButton;
class RegisterView;

// Which windows are open that a combination must not run beside: the PDF
// import, the recognition wizard and the upload. A missing check counts as closed.
struct WindowsInTheWay {
    std::function<bool()> importWindow;
    std::function<bool()> recognitionWizard;
    std::function<bool()> uploadWindow;

    // The notice that asks to close the open one (the last of them in this
    // order when several are open); empty when none is open.
    QString notice() const;
};

// The collections in the main window: the save-postage button
// (ImplodeMenuButton) with the count of recipients who have several letters
// to combine and its menu entry for the automatic combination, the hidden
// ImplodeNotificationButton that recounts, the register's context-menu
// entries that combine the checked letters and separate checked collections,
// and the combine window. Everything works on the ready-to-send page only.
class CollectionControls : public QObject {
    Q_OBJECT
public:
    CollectionControls(RegisterView& view, Database& database, QPushButton& savePostageButton,
                       WindowsInTheWay windowsInTheWay, QWidget* mainWindow);

    // Count combinable recipients: the button's caption shows their number in red bold.
    void countCombinableRecipients();
    // One tab per recipient with several letters.
    void combineAutomatically();
    // The checked letters as one group.
    void combineChecked();
    // Asks, then separates the checked collections.
    void separateChecked();

    CombineWindow& combineWindow() { return *window; }

signals:
    // The letter is the focused mailing now: an open preview shows it, a closed one opens.
    void letterPreviewRequested(qint32 mailingId);
    // The letters of the focused mailing are being combined: the preview closes.
    void previewHideRequested();

private:
    void pageSwitched();

    RegisterView& view;
    Database& database;
    QPushButton& savePostageButton;
    WindowsInTheWay windowsInTheWay;
    CombineWindow* window;
    QAction* automaticEntry;
    QAction* combineEntry;
    QAction* separateEntry;
};
