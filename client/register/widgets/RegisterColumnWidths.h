#pragma once

#include <QString>
#include <QStringList>

class QFontMetrics;
class QTreeView;

// Column widths of the register grid from its font and style, so that the
// captions and the values of the columns of fixed content are never cut,
// whatever font the desktop gives.
namespace RegisterColumnWidths {

// The width that shows the grid's caption of `column` and each of `texts`
// whole in a cell, behind a mark picture when `marked`.
int fitting(const QTreeView& grid, int column, const QStringList& texts, bool marked = false);

// The width of a push button with `caption` drawn over a cell.
int buttonWidth(const QTreeView& grid, const QString& caption);

// `sample` with each digit replaced by the font's widest digit: the widest
// form of a number or date whose digits all vary.
QString withWidestDigits(const QFontMetrics& metrics, QString sample);

// The narrowest a recipient line column gets: its caption and a name or
// street of about eleven characters.
int readableRecipientLine(const QTreeView& grid, int column);

}  // namespace RegisterColumnWidths
