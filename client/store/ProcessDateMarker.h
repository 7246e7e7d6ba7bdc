#pragma once

#include <QString>

// The processing-date marker a letter may carry in its text:
// "#VERSANDDATUM=yyyy-mm-dd#". Returns the date text of the first marker, or an
// empty string when there is none.
QString ReadProcessDateMarker(const QString& text);
