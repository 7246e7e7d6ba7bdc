/*
 * Writes a fixed set of PDF overlays, PNG pictures and one SVG into a folder. Two tables pair
 * output names with what to draw; writeMediaFiles walks them in turn, then draws the icon sizes
 * and the SVG. The shapes come from drawing functions declared elsewhere, while the code here sets
 * up page, scale and file. The first failure throws, so files written before it stay and later
 * ones are not made.
 */
#include "MediaFiles.h"

#include "ApplicationIcon.h"
#include "EnvelopePictures.h"
#include "LetterMarks.h"
#include "MediaCanvas.h"
#include "PaymentForms.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <functional>
#include <stdexcept>

namespace {

using PageDrawing = std::function<void(MediaCanvas&)>;

struct Overlay {
    const char* name;
    PageDrawing draw;
};

struct Picture {
    const char* name;
    Envelope envelope;
    Destination destination;
};

const Overlay overlays[] = {
    {"dm_dl.pdf", [](MediaCanvas& c) { drawProductionCode(c, Envelope::DL); }},
    {"dm_c4.pdf", [](MediaCanvas& c) { drawProductionCode(c, Envelope::C4); }},
    {"r1.pdf", [](MediaCanvas& c) { drawRegisteredMailCode(c, RegisteredMail::DropIn); }},
    {"r2.pdf", [](MediaCanvas& c) { drawRegisteredMailCode(c, RegisteredMail::Standard); }},
    {"letter_standard.pdf", [](MediaCanvas& c) { drawAddressAreaOutline(c); }},
    {"letter_standard_r1.pdf",
     [](MediaCanvas& c) {
         // Painting follows call order, so the code lies on top wherever it meets the outline.
         drawAddressAreaOutline(c);
         drawRegisteredMailCode(c, RegisteredMail::DropIn);
     }},
    {"letter_standard_r2.pdf",
     [](MediaCanvas& c) {
         drawAddressAreaOutline(c);
         drawRegisteredMailCode(c, RegisteredMail::Standard);
     }},
    {"paymentform_de.pdf", [](MediaCanvas& c) { drawPaymentForm(c, PaymentForm::Domestic); }},
    {"paymentform_sepa.pdf", [](MediaCanvas& c) { drawPaymentForm(c, PaymentForm::Sepa); }},
};

const Picture pictures[] = {
    {"c4int.png", Envelope::C4, Destination::Abroad},
    {"c4de.png", Envelope::C4, Destination::Inland},
    {"dinint.png", Envelope::DL, Destination::Abroad},
    {"dinde.png", Envelope::DL, Destination::Inland},
};

// One A4 page without margins; nothing is painted but the drawing, so the rest
// of the page stays transparent.
void writeOverlay(const QString& path, const PageDrawing& draw) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The resolution has to be set before painting begins, as the canvas scale is taken from it:
    // 1200 / 25.4 is about 47.2 units per millimetre, which makes the 210 mm page width about 9921
    // units.
    writer.setResolution(1200);
    writer.setCreator("Velmora");
    writer.setTitle(QFileInfo(path).fileName());
    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error("cannot write " + path.toStdString());
    MediaCanvas canvas(painter, writer.resolution() / 25.4);
    draw(canvas);
    // Ended by hand because the painter's destructor would drop the result, and a failure to
    // finish the PDF would go unnoticed.
    if (!painter.end()) throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace

void writeMediaFiles(const QString& folder) {
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot make the folder " + folder.toStdString());
    const QDir target(folder);
    for (const Overlay& overlay : overlays) writeOverlay(target.filePath(overlay.name), overlay.draw);
    for (const Picture& picture : pictures) {
        // Each picture also at twice the pixels, which screens at twice the scale take.
        for (const int scale : {1, 2}) {
            const QString name = scale == 1 ? QString(picture.name) : QString(picture.name).replace(".png", "@2x.png");
            const QString path = target.filePath(name);
            // The scale goes into the pixels per millimetre, so the larger picture is drawn afresh
            // and not stretched from the small one.
            if (!drawEnvelopePicture(picture.envelope, picture.destination, scale * envelopePixelsPerMillimetre)
                     .save(path, "PNG"))
                throw std::runtime_error("cannot write " + path.toStdString());
        }
    }
    for (const int size : applicationIconSizes) {
        const QString path = target.filePath(QStringLiteral("velmora_%1.png").arg(size));
        if (!drawApplicationIcon(size).save(path, "PNG"))
            throw std::runtime_error("cannot write " + path.toStdString());
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an older SVG untouched.
    QSaveFile svg(target.filePath("velmora.svg"));
    if (!svg.open(QIODevice::WriteOnly) || svg.write(applicationIconSvg().toUtf8()) < 0 || !svg.commit())
        throw std::runtime_error("cannot write " + svg.fileName().toStdString());
}
