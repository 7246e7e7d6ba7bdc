#pragma once

#include "client/register/RegisterModel.h"

#include <QColor>
#include <QPixmap>

// The 13 x 13 pictures of the register grid's marks (its image list
// VSTImages), drawn for a screen's device pixel ratio, the empty box in the
// cells' colour `base`. Main thread only; needs the GUI application.
QPixmap registerImage(RegisterModel::Mark mark, qreal devicePixelRatio, const QColor& base);
