#include "client/ui/UserNotice.h"

#include "client/base/Log.h"
#include "client/ui/PlainMessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {

std::function<void(const QString&)>& noticeSink() {
    static std::function<void(const QString&)> sink;
    return sink;
}

}  // namespace

void setUserNoticeSink(std::function<void(const QString&)> sink) { noticeSink() = std::move(sink); }

void showUserNotice(const QString& message) {
    Log::debug("Dem Anwender wird folgende Hinweismeldung angezeigt: \"" + message + '"');
    // Texts from the language table mark line breaks with the four characters \r\n.
    const QString text = QString(message).replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    if (noticeSink()) {
        noticeSink()(text);
        return;
    }
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    removeButtonPictures(box);
    box.exec();
}

void showProcessingErrorNotice() {
    showUserNotice(
        QStringLiteral("Bei der Verarbeitung ist ein Fehler aufgetreten. Bitte kontaktieren Sie den Support."));
}
