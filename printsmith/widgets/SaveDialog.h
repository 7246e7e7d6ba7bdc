#pragma once

#include <QString>

#include <functional>

// What the save dialog is asked: where it starts and which file it proposes.
struct SaveDialogRequest {
    QString folder;        // start folder, with trailing separator
    QString proposedPath;  // folder + proposed file name
};

// Asks the user where the PDF file goes: a modal save dialog (object name
// "SaveDialog") with the title "Wohin möchten Sie die PDF-Datei speichern", the
// filter for PDF files, the default extension "pdf", and a question before an
// existing file is overwritten. It is centred on the screen, as the window it
// belongs to waits below the screen meanwhile. Returns the chosen absolute
// path, or an empty string when the user cancelled.
QString askForPdfFile(const SaveDialogRequest& request);

// Where the question goes instead of the dialog: tests answer it. The answer
// is an absolute path, or empty for a cancelled dialog. An empty function
// restores the dialog.
void setSaveDialogAnswer(std::function<QString(const SaveDialogRequest&)> answer);
