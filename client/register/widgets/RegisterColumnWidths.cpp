/*
 * Measures how wide grid columns must be by handing the widget style a filled-in option for a
 * header section, an item cell or a push button and taking the size it answers with. The style's
 * own margins are thereby included. The results hold for the font and style the grid has at the
 * moment of the call, so they must be asked for again when either changes. Nothing is stored and
 * the grid is left as it is; applying the widths is up to the caller.
 */
#include "client/register/widgets/RegisterColumnWidths.h"

#include <QHeaderView>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>

namespace {

// A recipient line column shows at least this many average characters.
constexpr int readableCharacters = 11;

int headerWidth(const QTreeView& grid, int column) {
    const QHeaderView& header = *grid.header();
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.orientation = Qt::Horizontal;
    option.section = column;
    option.textAlignment = header.defaultAlignment();
    // The caption comes from the header's model, so the grid must have its model before a width is
    // asked for.
    option.text = header.model()->headerData(column, Qt::Horizontal).toString();
    // The header keeps room for the sort arrow beside the caption of the sorted column only.
    if (header.sortIndicatorSection() == column && !option.text.isEmpty())
        option.sortIndicator = QStyleOptionHeader::SortDown;
    const QSize size = header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header);
    // The header elides its caption a few pixels before the arrow's room ends.
    constexpr int elisionSlack = 4;
    return size.width() + (option.text.isEmpty() ? 0 : elisionSlack);
}

int cellWidth(const QTreeView& grid, const QString& text, bool marked) {
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.font = grid.font();
    option.fontMetrics = grid.fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.decorationPosition = QStyleOptionViewItem::Left;
    if (marked) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        // Room for the picture is reckoned from the grid's icon size, as no picture is set here.
        option.decorationSize = grid.iconSize();
    }
    return grid.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &grid).width();
}

}  // namespace

namespace RegisterColumnWidths {

int fitting(const QTreeView& grid, int column, const QStringList& texts, bool marked) {
    int width = headerWidth(grid, column);
    // An empty list leaves the caption's width, and a text counts only where it is wider than the
    // caption.
    for (const QString& text : texts) width = std::max(width, cellWidth(grid, text, marked));
    return width;
}

int buttonWidth(const QTreeView& grid, const QString& caption) {
    QStyleOptionButton option;
    option.initFrom(grid.viewport());
    option.text = caption;
    // Measured as the button shows it, without the ampersand of a mnemonic: "&Stop" counts as
    // "Stop".
    const QSize text = grid.fontMetrics().size(Qt::TextShowMnemonic, caption);
    return grid.style()->sizeFromContents(QStyle::CT_PushButton, &option, text, &grid).width();
}

QString withWidestDigits(const QFontMetrics& metrics, QString sample) {
    QChar widest = u'0';
    // In a font whose widest digit is 4, "31.12.2000" becomes "44.44.4444"; the separators stay as
    // they are.
    for (char16_t digit = u'1'; digit <= u'9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest)) widest = QChar(digit);
    for (QChar& character : sample)
        if (character.isDigit()) character = widest;
    return sample;
}

int readableRecipientLine(const QTreeView& grid, int column) {
    // The empty cell below yields the style's margins, this product the room for text: 7 pixels on
    // average give 77.
    const int characters = grid.fontMetrics().averageCharWidth() * readableCharacters;
    return std::max(headerWidth(grid, column), cellWidth(grid, QString(), false) + characters);
}

}  // namespace RegisterColumnWidths
