#pragma once

#include "client/pdf/PdfObject.h"

#include <QByteArray>
#include <QString>

// Overlays are single pages (media files, stationery) laid over or under the
// pages of the selected document of a PDF object. Only an overlay's first
// page counts; it is stretched over the whole target page.

// Loads the overlay into the PDF object and keeps its first page as a capture
// for drawing into the selected document, which stays selected with its pages
// unchanged. 0 when the overlay cannot be loaded.
int captureOverlayFile(PdfObject& pdf, const QString& path);
int captureOverlayBytes(PdfObject& pdf, const QByteArray& bytes);

// Draws the capture over the whole selected page, into the selected content stream.
bool drawOverFullPage(PdfObject& pdf, int capture);

// Lays the capture under page `page` of the selected document, in a visible
// optional content group of the name; the page count stays the same and the
// letter page shows over the overlay. False when the page does not exist or
// cannot be rebuilt: mostly with the page left as it was, but a letter page
// that cannot be drawn again is lost, so a caller that gets false must not
// use the document.
bool underlayPage(PdfObject& pdf, int page, int capture, const QString& groupName);

// Draws the capture on top of page `page`, as content of the group.
void overlayPage(PdfObject& pdf, int page, int capture, int group);
