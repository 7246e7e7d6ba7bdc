#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// One line of text read from a picture: its text, its box in pixels of the
// picture, and how certain the reading is: the confidence of its least
// certain word, from 0 to 100.
struct RecognisedLine {
    QString text;
    QRectF box;
    double confidence = 0;
};

// Reads the lines of printed text of a grey picture (Grayscale8) scanned or
// rendered at `dpi`, in reading order, with the German language data. An empty list when the picture shows no text; nothing when the text
// recognition cannot start (language data missing: the cause is logged).
//
// Safe from any thread. Each call borrows an engine from one pool of the
// process: as many engines come into being as threads read at the same time,
// each created and given its language data once and kept until the process
// ends, so that no page pays for starting an engine.
std::optional<QList<RecognisedLine>> RecogniseLines(const QImage& grey, int dpi);
