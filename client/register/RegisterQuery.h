#pragma once

#include "client/register/RegisterPage.h"

#include <QString>

struct RegisterSearch;

// The one query that loads a register page: a row per single mailing and per
// collection (under its head), with the counts that the prices and the
// stationery column need. Its parameters are those of bindRegisterSearch.
QString registerQueryText(RegisterPage page, const RegisterSearch& search);

// Positions of the query's result columns.
namespace RegisterQueryColumn {
enum {
    Id,
    Recipient,
    PageCount,
    Region,
    Color,
    Duplex,
    C4,
    CertifiedMail,
    PaymentForm,
    Selected,
    AddDateTime,
    SentDateTime,
    Production,
    ProductionVat,
    Postage,
    PostageVat,
    Paper,
    PaperName,
    IsCollection,
    PdfAttachmentPlaceholderCount,
    NumberOfActiveMergePlaceholder,
    NumberOfActiveAndInactiveMergePlaceholder,
    ImplodePlaceholderCount,
    AtLeastOneHasPaper,
    CostCentre,
    ProcessDateTime,
    CanceledDateTime,
    RecipientRecognised,
};
}  // namespace RegisterQueryColumn
