/*
 * Runs a register page through a RegisterModel without a view and copies the id, page count and
 * prices of its rows in grid order. The sort state is set before the load, because load() sorts by
 * the state it finds.
 */
#include "client/register/RegisterListing.h"

#include "client/register/RegisterModel.h"

QList<RegisterListingRow> listRegisterRows(Database& database, const RegisterLoadInput& input,
                                           const ServiceSettingsValues& settings, RegisterSort sort) {
    RegisterModel model;
    model.setSortState(sort);
    model.load(database, input, settings);
    QList<RegisterListingRow> listing;
    listing.reserve(model.rowCount());
    for (int position = 0; position < model.rowCount(); ++position) {
        const RegisterRow& row = model.row(position);
        listing.append({row.id, row.pageCount, row.production, row.postage, row.total});
    }
    return listing;
}
