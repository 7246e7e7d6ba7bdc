#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where things stand on an A4 letter and on the envelope pictures, in
// millimetres from the top-left corner. The client reads the recipient from
// the address area and its envelope view shows the window surroundings of
// page 1; the media files are drawn to the same positions.

enum class Envelope { DL, C4 };

namespace letter {

inline constexpr QSizeF a4{210, 297};
// The part of page 1 that an envelope window shows: the recipient's address.
inline constexpr QRectF addressArea{20, 49, 85, 45};
// The part of page 1 that the envelope view shows: the window with its surroundings.
inline constexpr QRectF windowSurroundings{3, 44, 106, 54};
// The top strip of the address area, where the registered-mail code is printed.
inline constexpr QRectF registeredMailBox{20.5, 49.5, 75, 12};
// The bottom third, where a payment form is printed; the letter keeps it free.
inline constexpr QRectF paymentFormArea{0, 198, 210, 99};

// Where the production code for the inserting machine stands on every front
// page: in the left margin (letter text starts 25 mm from the left edge), clear
// of the window surroundings and, for a letter folded into a DL envelope, in
// the middle panel between the folds.
constexpr QPointF productionCodePosition(Envelope envelope) {
    return envelope == Envelope::C4 ? QPointF(5, 15) : QPointF(5, 130);
}

}  // namespace letter

namespace envelope {

// The width of every envelope picture stands for this many millimetres.
inline constexpr double pictureWidth = 229;

constexpr QSizeF size(Envelope envelope) { return envelope == Envelope::C4 ? QSizeF(229, 324) : QSizeF(220, 110); }

// Where the top-left corner of page 1's window surroundings stands on the
// picture when the letter lies in the envelope.
constexpr QPointF surroundingsPosition(Envelope envelope) {
    return envelope == Envelope::C4 ? QPointF(4.85, 57.5) : QPointF(5.9, 49.7);
}

// The window on the picture: it shows exactly the address area of page 1.
constexpr QRectF window(Envelope envelope) {
    return QRectF(
        surroundingsPosition(envelope) + (letter::addressArea.topLeft() - letter::windowSurroundings.topLeft()),
        letter::addressArea.size());
}

}  // namespace envelope
