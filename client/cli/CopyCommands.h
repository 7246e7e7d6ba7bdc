#pragma once

#include "client/register/RegisterPage.h"

#include <QStringList>

#include <functional>

class Installation;

// velmora-cli's commands that make copies of stored letters, on the same
// operations as the register's context menu. Each prints JSON lines through
// `print` and returns the exit code: 0 done, 1 bad arguments, 2 when a copy
// failed (the last line then is an {"error":…} object).
struct CopyCommandContext {
    Installation& installation;
    std::function<void(const QString&)> print;
    std::function<bool()> stopRequested;  // a stop signal ends the run before the next letter
    RegisterPage checkedPage;             // where --checked takes the letters from (--sent: the sent page)
};

// compose ID --version preview|upload|export|print -o FILE: the version of the
// letter as a PDF file. Prints {"id":…, "file":"…"}.
int composeCommand(const CopyCommandContext& context, const QStringList& arguments, const QString& version,
                   const QString& output);
// export ID...|--checked DIR: the file export version of each letter into the
// folder, named after its recipient. One line per letter: {"id":…, "file":"…"}
// or {"id":…, "error":"…"}.
int exportCommand(const CopyCommandContext& context, const QStringList& arguments);
// print ID...|--checked [--printer NAME]: the print version of each letter on
// the printer (else the archive settings' printer, else CUPS' default), with
// the copies, sides, colour mode and quality of the archive settings. One line
// per letter: {"id":…, "printJob":…} or {"id":…, "error":"…"}.
int printCommand(const CopyCommandContext& context, const QStringList& arguments, const QString& printer);
