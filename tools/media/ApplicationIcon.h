#pragma once

#include <QImage>
#include <QString>

// The application icon: a white envelope on a blue rounded square, its flap
// drawn as the V of Velmora, with an orange line for the letter leaving.
// Drawn from one list of shapes on a 256-unit square, as a picture of any
// size and as an SVG document, so every size shows the same drawing.
QImage drawApplicationIcon(int size);
QString applicationIconSvg();

// The sizes of the PNG icons (the hicolor theme's usual ones).
inline constexpr int applicationIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
