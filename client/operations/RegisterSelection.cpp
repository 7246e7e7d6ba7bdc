/*
 * Fills fresh register models from the main database on each call and copies the wanted rows out,
 * so openRegister() must have succeeded first.
 */
#include "client/operations/RegisterSelection.h"

#include "client/operations/Installation.h"
#include "client/register/RegisterModel.h"

namespace registerselection {
namespace {

void load(Installation& installation, RegisterPage page, RegisterModel& model) {
    model.load(installation.database(), {page, {}}, installation.storedServiceSettings());
}

}  // namespace

QList<RegisterRow> checkedRows(Installation& installation, RegisterPage page) {
    RegisterModel model;
    load(installation, page, model);
    return model.checkedRows();
}

std::optional<QList<RegisterRow>> rowsOf(Installation& installation, const QList<qint32>& ids) {
    RegisterModel readyToSend;
    RegisterModel sent;
    load(installation, RegisterPage::ReadyToSend, readyToSend);
    load(installation, RegisterPage::Sent, sent);
    QList<RegisterRow> rows;
    for (const qint32 id : ids) {
        std::optional<RegisterRow> row = readyToSend.findMailing(id);
        // Sent is searched only for an id that ReadyToSend lacks.
        if (!row) row = sent.findMailing(id);
        if (!row) return std::nullopt;
        // A repeated id repeats its row: 7, 9, 7 gives three rows. Without ids the result is an
        // empty list, not nullopt.
        rows << *row;
    }
    return rows;
}

}  // namespace registerselection
