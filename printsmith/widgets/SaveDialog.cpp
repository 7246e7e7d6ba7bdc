/*
 * Gets the path for the PDF from a replaceable function if one is set, otherwise from a modal file
 * dialog.
 */
#include "printsmith/widgets/SaveDialog.h"

#include "printsmith/widgets/Texts.h"

#include <QFileDialog>

namespace {

std::function<QString(const SaveDialogRequest&)>& dialogAnswer() {
    // Created on the first call, so the setter works even during static initialisation.
    static std::function<QString(const SaveDialogRequest&)> answer;
    return answer;
}

}  // namespace

void setSaveDialogAnswer(std::function<QString(const SaveDialogRequest&)> answer) {
    dialogAnswer() = std::move(answer);
}

QString askForPdfFile(const SaveDialogRequest& request) {
    if (dialogAnswer()) return dialogAnswer()(request);
    QFileDialog dialog(nullptr, PrintsmithTexts::saveDialogTitle, request.folder, PrintsmithTexts::saveDialogFilter);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added only to a name without an extension: "Brief" comes back as "Brief.pdf", "Brief.txt"
    // stays as typed.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(request.proposedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}
