#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

// Writes small, uncompressed test PDFs without any PDF library, so that tests
// control exactly what a page holds.
//
// Sizes and positions are millimetres. Text is set in the standard Helvetica
// (not embedded, WinAnsi encoding); UTF-8 input is mapped to WinAnsi, which
// covers German umlauts, "ß", "€" and "·"; other characters become "?".
// Positions are measured on the page before its rotation: x from the left
// edge, y from the top edge to the text's baseline.
//
//     SimplePdfWriter pdf;
//     pdf.addPage();                                   // A4
//     pdf.addText(25, 55, "Erika Mustermann");         // 10 pt
//     pdf.addText(25, 60, "Heidestraße 17");
//     pdf.addText(25, 65, "51147 Köln");
//     pdf.addPage(SimplePdfWriter::usLetter, 90);      // second page, turned
//     pdf.save(folders.path("letter.pdf"));
//
// A writer without pages produces a valid document with zero pages.
class SimplePdfWriter {
public:
    static constexpr QSizeF a4{210, 297};
    static constexpr QSizeF usLetter{215.9, 279.4};

    // Starts a new page; rotation is the page's /Rotate (0, 90, 180 or 270).
    void addPage(QSizeF sizeMm = a4, int rotation = 0);
    // Places text on the current page (a page is started first when there is none).
    void addText(double xMm, double baselineMm, const QString& text, double fontSize = 10);
    // Appends content stream operators as they are, for fixtures text cannot
    // express (for example a transformation the page leaves in force).
    void addOperators(const QByteArray& operators);

    QByteArray toBytes() const;
    bool save(const QString& path) const;

private:
    struct Page {
        QSizeF size;
        int rotation;
        QByteArray content;
    };
    QList<Page> pages;
};
