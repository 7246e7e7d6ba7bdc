#include "client/register/widgets/OptionNoticeWindow.h"

#include "client/base/Localisation.h"
#include "client/register/OptionCommands.h"
#include "client/register/widgets/RegisterView.h"
#include "client/ui/TranslateWindow.h"
#include "client/ui/UserNotice.h"
#include "common/ProfileFile.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OptionNoticeWindow* OptionNoticeWindow::registeredMail(const QString& velmoraIni, const QString& infoUrl,
                                                       QWidget* mainWindow) {
    // arg fills both %1 places, the target and the visible text, with the same escaped address.
    const QString link = QStringLiteral("<a href=\"%1\">%1</a>").arg(infoUrl.toHtmlEscaped());
    // The paragraphs are shown as rich text, so each is escaped first. The link goes in after
    // escaping, otherwise its own tags would be shown as text.
    return new OptionNoticeWindow(velmoraIni,
                                  {"CertifiedMailWarningForm",
                                   "DisableCertifiedMailWarningCheckRadioBox",
                                   "certifiedmailwarning",
                                   Localisation::text("client_text_check_area"),
                                   {Localisation::text("client_text_rl_barcode_1").toHtmlEscaped(),
                                    Localisation::text("client_text_rl_barcode_2").toHtmlEscaped(),
                                    Localisation::text("client_text_rl_template").toHtmlEscaped().replace("%1$s", link),
                                    Localisation::text("client_text_rl_liability").toHtmlEscaped()}},
                                  mainWindow);
}

OptionNoticeWindow* OptionNoticeWindow::paymentForm(const QString& velmoraIni, QWidget* mainWindow) {
    return new OptionNoticeWindow(
        velmoraIni,
        {"PaymentFormWarningForm",
         "DisablePaymentFormWarningCheckRadioBox",
         "paymentformwarning",
         Localisation::text("client_text_rl_position"),
         {Localisation::text("client_text_pf_position_1").toHtmlEscaped(),
          QStringLiteral("Der SEPA-Zahlschein wird nur auf dem letzten Blatt der Sendung hinzugefügt. Bei Sendungen "
                         "mit nur einem Blatt wird der Zahlschein auf diesem gedruckt."),
          Localisation::text("client_text_pf_position_3").toHtmlEscaped()}},
        mainWindow);
}

// Only the pointer noticedKey is kept, so it must outlive the window; the string literals of the
// two factories do. With a parent and Qt::Window it is a window of its own that the parent still
// deletes.
OptionNoticeWindow::OptionNoticeWindow(const QString& velmoraIni, const Content& content, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), velmoraIni(velmoraIni), noticedKey(content.noticedKey) {
    setObjectName(content.objectName);
    setWindowTitle(content.caption);
    auto* column = new QVBoxLayout(this);
    for (const QString& paragraph : content.paragraphs) {
        auto* label = new QLabel(paragraph, this);
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        label->setOpenExternalLinks(true);
        if (paragraph.contains("<a href")) label->setObjectName("CertifiedMailInfoURLLabel");
        column->addWidget(label);
    }
    auto* hideButton = new QPushButton("~client_text_hide_hint", this);
    switchOffCheckBox = new QCheckBox("~client_text_no_message_again", this);
    switchOffCheckBox->setObjectName(content.checkBoxName);
    column->addWidget(hideButton);
    column->addWidget(switchOffCheckBox);
    connect(hideButton, &QPushButton::clicked, this, &OptionNoticeWindow::hideNotice);
    translateWindow(this);
    setMinimumWidth(480);
}

void OptionNoticeWindow::showUnlessSwitchedOff() {
    // The default false means that a missing key shows the notice.
    if (profile::readBool(velmoraIni, "noticed", noticedKey, false)) return;
    // A main window at (100, 100) sized 1000 x 600 has its centre at (599, 399); a notice of 480 x
    // 200 has its own at (239, 99) and so moves to (360, 300).
    if (QWidget* mainWindow = parentWidget()) move(mainWindow->geometry().center() - rect().center());
    show();
    raise();
}

void OptionNoticeWindow::hideNotice() {
    // An unticked box writes nothing, and a failed write still leads to hide().
    if (switchOffCheckBox->isChecked()) {
        try {
            profile::writeBool(velmoraIni, "noticed", noticedKey, true);
        } catch (const profile::WriteError&) {
            // The notice only comes back at its next occasion.
        }
    }
    hide();
}

void OptionNotices::showFor(const CommandOutcome& outcome) const {
    if (outcome.registeredMailNotice && registeredMail) registeredMail->showUnlessSwitchedOff();
    if (outcome.paymentFormNotice && paymentForm) paymentForm->showUnlessSwitchedOff();
}

void finishCommand(RegisterView& view, const OptionNotices& notices, const CommandOutcome& outcome,
                   const QList<qint32>& changedMailings) {
    // Nothing was written: the register still shows the mailings as stored.
    if (!outcome.stored) return showUserNotice(outcome.stored.message());
    if (outcome.written) {
        changedMailings.isEmpty() ? view.loadRegister() : view.refreshMailings(changedMailings);
        // An open preview shows the changed options.
        emit view.previewRefreshRequested();
    }
    if (!outcome.notice.isEmpty()) showUserNotice(outcome.notice);
    notices.showFor(outcome);
    if (outcome.stationeryRemoved && notices.stationeryRemoved) notices.stationeryRemoved();
}
