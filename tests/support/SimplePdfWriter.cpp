/*
 * Collects pages as content stream text and turns them into a complete PDF only when toBytes() is
 * called. Both adding methods append to the last page, so the order of calls decides where
 * something lands. toBytes() leaves the pages unchanged and can be called again after more
 * additions; save() writes its result.
 */
#include "support/SimplePdfWriter.h"

#include <QFile>

namespace {

constexpr double pointsPerMm = 72.0 / 25.4;

// Fixed notation, because PDF numbers allow no exponent. 25 mm becomes "70.866" points.
QByteArray number(double value) { return QByteArray::number(value, 'f', 3); }

// WinAnsi codes 0x80-0x9f that differ from Latin-1; the rest of Latin-1 is identical.
char winAnsiCode(char32_t c) {
    // Unicode's control characters 0x80 to 0x9f fall through to the switch and become "?", since
    // WinAnsi has other characters at these codes.
    if (c < 0x80 || (c >= 0xa0 && c <= 0xff)) return char(c);
    switch (c) {
        case U'€': return char(0x80);
        case U'‚': return char(0x82);
        case U'„': return char(0x84);
        case U'…': return char(0x85);
        case U'‘': return char(0x91);
        case U'’': return char(0x92);
        case U'“': return char(0x93);
        case U'”': return char(0x94);
        case U'•': return char(0x95);
        case U'–': return char(0x96);
        case U'—': return char(0x97);
        default: return '?';
    }
}

// A PDF literal string: parentheses and backslashes are escaped.
QByteArray literal(const QByteArray& bytes) {
    QByteArray out = "(";
    for (char c : bytes) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ')';
}

}  // namespace

void SimplePdfWriter::addPage(QSizeF sizeMm, int rotation) { pages.append({sizeMm, rotation, {}}); }

void SimplePdfWriter::addText(double xMm, double baselineMm, const QString& text, double fontSize) {
    if (pages.isEmpty()) addPage();
    QByteArray winAnsi;
    // toUcs4() joins surrogate pairs, so an emoji becomes one "?" and not two.
    for (char32_t c : text.toUcs4()) winAnsi += winAnsiCode(c);
    Page& page = pages.last();
    // PDF measures y from the bottom edge, hence the subtraction: a baseline at 55 mm on A4 lies
    // at (297 - 55) mm, or 685.984 points.
    page.content += "BT /F1 " + number(fontSize) + " Tf 1 0 0 1 " + number(xMm * pointsPerMm) + ' ' +
                    number((page.size.height() - baselineMm) * pointsPerMm) + " Tm " + literal(winAnsi) + " Tj ET\n";
}

void SimplePdfWriter::addOperators(const QByteArray& operators) {
    if (pages.isEmpty()) addPage();
    pages.last().content += operators + '\n';
}

QByteArray SimplePdfWriter::toBytes() const {
    // Objects: 1 catalog, 2 page tree, 3 font, then a page and its content per page.
    QList<QByteArray> objects;
    QByteArray kids;
    // Page i is object 4 + 2i and its content 5 + 2i, so the second page has 6 and 7. The loop
    // below must append them in just this order.
    for (int i = 0; i < pages.size(); ++i) kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>"
            << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>"
            << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    for (int i = 0; i < pages.size(); ++i) {
        const Page& page = pages[i];
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(page.size.width() * pointsPerMm) + ' ' +
                       number(page.size.height() * pointsPerMm) + "] /Rotate " + QByteArray::number(page.rotation) +
                       " /Resources << /Font << /F1 3 0 R >> >> /Contents " + QByteArray::number(5 + 2 * i) + " 0 R >>"
                << "<< /Length " + QByteArray::number(page.content.size()) + " >>\nstream\n" + page.content +
                       "endstream";
    }

    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, as the cross-reference table needs the byte
        // position where it begins.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // One more than the objects, for the free entry 0. Each entry must be exactly 20 bytes long,
    // which is why a space stands before the line break.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

bool SimplePdfWriter::save(const QString& path) const {
    QFile file(path);
    const QByteArray bytes = toBytes();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
