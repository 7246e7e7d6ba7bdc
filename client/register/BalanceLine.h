#pragma once

#include <QString>

#include <optional>

// The balance line below the register (FundLabel): "Guthaben: € 123,45 (demo)"
// for a balance of 12345 euro cents of the user demo, with a decimal comma and
// no grouping. Nothing for the balance -1, which means that none is known and
// hides the line.
std::optional<QString> balanceLineText(double balanceCents, const QString& userName);
