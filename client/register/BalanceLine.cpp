#include "client/register/BalanceLine.h"

std::optional<QString> balanceLineText(double balanceCents, const QString& userName) {
    if (balanceCents == -1) return std::nullopt;
    QString euros = QString::number(balanceCents / 100, 'f', 2);
    // A balance that rounds to zero shows no sign: "-0,00" would read as a debt.
    if (euros == QStringLiteral("-0.00")) euros = QStringLiteral("0.00");
    return QStringLiteral("Guthaben: € ") + euros.replace(u'.', u',') + QStringLiteral(" (") + userName + u')';
}
