#pragma once

#include "LetterGeometry.h"

class MediaCanvas;

enum class RegisteredMail { DropIn, Standard };

// The marks that the preview draws over a letter page. Each draws only its
// own mark and leaves the rest of the page transparent.

// A DataMatrix placeholder where the production code for the envelope's
// inserting machine will be printed, on a white quiet zone in the left margin.
void drawProductionCode(MediaCanvas& canvas, Envelope envelope);

// The registered-mail code at the top of the address area: a white label with
// a DataMatrix, the product name and a placeholder item number. Drop-in
// registered mail has a thin frame and a plain title; standard registered mail
// a heavy frame and its title on a black band.
void drawRegisteredMailCode(MediaCanvas& canvas, RegisteredMail kind);

// The outline of the address area, the part of page 1 the envelope window
// shows, with a caption just above its right end.
void drawAddressAreaOutline(MediaCanvas& canvas);
