#pragma once

#include "client/pdf/PdfObject.h"

#include <QString>

// What the preview draws over page 1 of the selected document: the outline of
// the address area seen through the envelope window, or the registered-mail
// code. Each is a media file of the folder (with trailing separator); a missing
// file draws nothing.

// The outline matching the registered mail: with the drop-in or the standard
// code, else the plain one.
void addAddressArea(PdfObject& pdf, int certifiedMail, const QString& mediaFolder);

// The code of drop-in registered mail (1), else of standard registered mail;
// nothing without registered mail (0).
void addRegisteredMailCode(PdfObject& pdf, int certifiedMail, const QString& mediaFolder);
