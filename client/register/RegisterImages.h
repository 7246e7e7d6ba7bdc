#pragma once

#include <QPixmap>

// The 13 x 13 marks of the register grid (its image list VSTImages).
enum class RegisterImage { Off = 0, On = 1, Inland = 2, Abroad = 3 };

// Drawn once on first use; needs the GUI application.
const QPixmap& registerImage(RegisterImage image);
