#pragma once

#include "client/register/RegisterModel.h"

#include <QPixmap>

// The 13 x 13 pictures of the register grid's marks (its image list
// VSTImages). Drawn once on first use; needs the GUI application.
const QPixmap& registerImage(RegisterModel::Mark mark);
