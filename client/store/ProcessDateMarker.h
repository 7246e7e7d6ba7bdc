#pragma once

#include <QString>

// The processing-date marker a letter may carry in its text:
// "#VERSANDDATUM=yyyy-mm-dd#", its hyphens also written as other dashes (see
// withPlainHyphens). Returns the date text of the first marker with plain
// hyphens, or an empty string when there is none.
QString ReadProcessDateMarker(const QString& text);
