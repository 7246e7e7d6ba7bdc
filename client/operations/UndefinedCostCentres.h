#pragma once

#include <optional>

#include <QtGlobal>

class Installation;

// Takes the cost centres that Velmora.ini no longer defines off the unsent
// letters (sent ones keep theirs): at the window's first activation and after
// the cost-centre page was saved. The number of letters changed; nothing when
// main.db refused the change (logged; it is tried again next time).
std::optional<qint64> dropUndefinedCostCentres(Installation& installation);
