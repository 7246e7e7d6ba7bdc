#pragma once

#include "LetterGeometry.h"

#include <QImage>

enum class Destination { Inland, Abroad };

// Pixels per millimetre of the envelope pictures (about 100 dots per inch);
// their "@2x" twins for screens at twice the scale have twice as many.
inline constexpr int envelopePixelsPerMillimetre = 4;

// The front of an envelope, drawn to scale on a transparent picture whose
// width stands for envelope::pictureWidth millimetres (a narrower envelope
// stands in the middle). The window is a transparent hole framed by a thin
// line, at envelope::window; the franking mark in the top-right corner is red
// for a letter inland and blue, beside a blue priority label, for a letter abroad.
QImage drawEnvelopePicture(Envelope envelope, Destination destination,
                           int pixelsPerMillimetre = envelopePixelsPerMillimetre);
