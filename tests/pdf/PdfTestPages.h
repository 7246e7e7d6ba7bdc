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
