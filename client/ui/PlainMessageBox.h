#pragma once

#include <QMessageBox>

// A message box whose buttons carry their captions only: some desktop styles
// put stock pictures on Yes, No and OK, which say nothing the caption does not.
void removeButtonPictures(QMessageBox& box);
