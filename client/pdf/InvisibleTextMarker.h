#pragma once

#include "client/pdf/MuPdf.h"

// The colour the text reader gives the characters of text a page draws but
// nobody sees: text in render mode 3 (the hidden text layer of a scanned
// page), text that only clips, text filled or stroked fully transparent.
// Colours the text device gives are sRGB values from 0 to 0xFFFFFF.
constexpr int invisibleTextColour = -1;

// A device that passes what the page draws on to the text device of `page`
// (text, and pictures when the text device keeps them) and gives the
// characters of invisible text invisibleTextColour. Dropped with
// fz_drop_device; the text device stays the caller's.
fz_device* newInvisibleTextMarker(fz_context* ctx, fz_device* textDevice, fz_stext_page* page);
