#pragma once

#include "client/store/RecipientPreviewData.h"

#include <QImage>
#include <QString>

// The small picture of a mailing's address field that the register shows
// beside the pointer: the envelope window's part of page 1, with the
// registered-mail code drawn in, at 96 dots per inch. Null when the stored
// letter cannot be read.
QImage recipientPicture(const RecipientPreviewData& mailing, const QString& mediaFolder);
