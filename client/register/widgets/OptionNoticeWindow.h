#pragma once

#include <functional>

#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class RegisterView;
struct CommandOutcome;

// The notices after choosing registered mail (CertifiedMailWarningForm) or a
// payment form (PaymentFormWarningForm): shown without blocking, centred on the
// main window, until the user closes them; a ticked check box writes the
// "noticed" key first, and the notice is not shown again.
class OptionNoticeWindow : public QWidget {
    Q_OBJECT
public:
    static OptionNoticeWindow* registeredMail(const QString& velmoraIni, const QString& infoUrl, QWidget* mainWindow);
    static OptionNoticeWindow* paymentForm(const QString& velmoraIni, QWidget* mainWindow);

    // Shows the notice unless its key says the user switched it off.
    void showUnlessSwitchedOff();

private:
    struct Content {
        const char* objectName;
        const char* checkBoxName;
        const char* noticedKey;  // in [noticed] of Velmora.ini
        QString caption;
        QStringList paragraphs;  // rich text; a link opens in the browser
    };
    OptionNoticeWindow(const QString& velmoraIni, const Content& content, QWidget* mainWindow);
    void hideNotice();

    QString velmoraIni;
    const char* noticedKey;
    QCheckBox* switchOffCheckBox;
};

// The two notices of the option commands, owned by the main window.
struct OptionNotices {
    OptionNoticeWindow* registeredMail = nullptr;
    OptionNoticeWindow* paymentForm = nullptr;
    // Called when a command removed unused stationery copies (the store may shrink).
    std::function<void()> stationeryRemoved;

    // Shows the notice a command asked for.
    void showFor(const CommandOutcome& outcome) const;
};

// What a window does after an option command: when the command wrote, reads
// the rows of the changed mailings again (the whole register when they are
// not named), shows its message, then the notice it asked for. A command
// that main.db refused shows that failure only.
void finishCommand(RegisterView& view, const OptionNotices& notices, const CommandOutcome& outcome,
                   const QList<qint32>& changedMailings = {});
