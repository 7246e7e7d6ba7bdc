/*
 * Opens a PDF with as few questions to the user as possible, then prepares the opened document.
 * The remembered password is shared by the whole process; its mutex is held only for a single read
 * or write, never while the user is being asked. Decryption comes before the changes to pages and
 * document information.
 */
#include "client/intake/PdfPassword.h"

#include "client/base/Localisation.h"
#include "client/intake/PageNormalisation.h"
#include "client/intake/ProcessingHost.h"
#include "client/pdf/PdfObject.h"

#include <QFileInfo>

#include <mutex>

namespace {

std::mutex passwordLock;
QString remembered;

bool open(const QString& path, PdfObject& pdf, bool& protectedFile, ProcessingHost& host) {
    if (pdf.loadFromFile(path)) return true;
    protectedFile = true;
    const QString known = rememberedPdfPassword();
    if (!known.isEmpty() && pdf.loadFromFile(path, known)) return true;

    // Forgotten before asking, so that after a cancel the next protected file does not try the
    // failed password again.
    setRememberedPdfPassword(QString());
    const QString prompt =
        Localisation::text("client_text_enter_password") + "\n\n\"" + QFileInfo(path).fileName() + "\"\n";
    const std::optional<QString> entered = host.askPassword(Localisation::text("client_error_pdf_protection"), prompt);
    if (!entered) return false;
    setRememberedPdfPassword(*entered);
    return pdf.loadFromFile(path, *entered);
}

}  // namespace

QString rememberedPdfPassword() {
    std::lock_guard guard(passwordLock);
    return remembered;
}

void setRememberedPdfPassword(const QString& password) {
    std::lock_guard guard(passwordLock);
    remembered = password;
}

bool LoadPdfWithPassword(const QString& path, PdfObject& pdf, bool normalise, ProcessingHost& host,
                         const QString& softwareName) {
    bool protectedFile = false;
    if (!open(path, pdf, protectedFile, host)) return false;
    if (protectedFile) pdf.decrypt();
    if (normalise) NormalizePagesToA4(pdf, 0);
    pdf.setInformation(softwareName, softwareName);
    return true;
}
