#pragma once

class PdfObject;

// Makes pages of the selected document upright A4 pages: a rotation is
// removed, and a page of another size is redrawn stretched onto a new A4 page
// at its place; a page whose content cannot be copied (a damaged content
// stream) stays as it is. page 0 means every page. True when at least one page
// was redrawn.
bool NormalizePagesToA4(PdfObject& pdf, int page);
