#pragma once

#include "client/pdf/PdfObject.h"
#include "support/SimplePdfWriter.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QStringList>

// A document whose pages carry one label each at 20 mm / 20 mm, so that page
// order can be read back through the text.
inline QByteArray labelledPages(const QStringList& labels, QSizeF size = SimplePdfWriter::a4) {
    SimplePdfWriter pdf;
    for (const QString& label : labels) {
        pdf.addPage(size);
        pdf.addText(20, 20, label);
    }
    return pdf.toBytes();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The first text of every page of the selected document ("" for a page without text).
inline QStringList pageLabels(PdfObject& pdf) {
    QStringList labels;
    for (int page = 1; page <= pdf.pageCount(); ++page) {
        pdf.selectPage(page);
        const QList<TextBlock> blocks = pdf.textBlocks();
        labels << (blocks.isEmpty() ? QString() : blocks.first().text);
    }
    return labels;
}

// The block with exactly this text on the selected page; text empty when absent.
inline TextBlock findBlock(PdfObject& pdf, const QString& text) {
    for (const TextBlock& block : pdf.textBlocks())
        if (block.text == text) return block;
    return {};
}

// Pixels of the area that are clearly darker than white.
inline int darkPixels(const QImage& image, QRect area = {}) {
    if (area.isNull()) area = image.rect();
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

// A PDF of the objects, numbered from 1 in list order; object 1 is the catalog.
// A stream object is given as its dictionary entries and its content.
struct PdfPart {
    QByteArray dictionary;
    QByteArray stream = {};  // empty: a plain object
};

inline QByteArray pdfOf(const QList<PdfPart>& objects) {
    QByteArray pdf = "%PDF-1.7\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        const PdfPart& object = objects[i];
        pdf += QByteArray::number(i + 1) + " 0 obj\n";
        if (object.stream.isEmpty()) {
            pdf += object.dictionary + "\nendobj\n";
        } else {
            pdf += "<< " + object.dictionary + " /Length " + QByteArray::number(object.stream.size()) +
                   " >>\nstream\n" + object.stream + "\nendstream\nendobj\n";
        }
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}
