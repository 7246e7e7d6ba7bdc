#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>

// One text block of a page: a run of text on one line in one font size, with
// the four corners of its box in millimetres from the page's top-left corner:
// corners[0] top-left, [1] top-right, [2] bottom-right, [3] bottom-left (for
// upright text; rotated text turns them along). The box reaches from the font's
// ascender to its descender (for the standard Helvetica 1.075 em above and
// 0.299 em below the baseline).
struct TextBlock {
    QString text;
    double fontSize = 0;
    QPointF corners[4];
    // False when none of its characters shows: the hidden text layer of a
    // scanned page, text that only clips, fully transparent text.
    bool visible = true;
};

// The PDF toolkit of the client: several open documents, one of them selected,
// with a selected page. Every position and size is in millimetres, measured from
// the top-left corner of the page. Each worker owns its own object (with its own
// library context); an object is never shared between threads.
//
// Page geometry: "the page" is its visible box (the crop box within the media
// box) before rotation. Widths, heights, text positions, crop boxes and drawing
// boxes are all measured there; the rotation is reported apart and only
// renderPage and normalisePage apply it.
//
// Failures never throw: they return false, 0 or an empty result and leave a
// line in the debug log.
class PdfObject {
public:
    PdfObject();
    ~PdfObject();
    PdfObject(const PdfObject&) = delete;
    PdfObject& operator=(const PdfObject&) = delete;

    // --- documents ---------------------------------------------------------
    // Open a document (empty password: none); it is added and selected. False
    // when it cannot be opened, has no pages or needs another password. The
    // object keeps its own copy of the bytes. Printable annotations (filled-in
    // form fields, stamps, comments) become part of their pages.
    bool loadFromFile(const QString& path, const QString& password = QString());
    bool loadFromMemory(const QByteArray& bytes, const QString& password = QString());
    int selectedDocument() const;  // id, 0 when none is open
    void selectDocument(int id);   // each document keeps its own selected page
    // When the removed document was selected, the newest one left is selected.
    void removeDocument(int id);
    int documentCount() const;
    // Lifts the protection of the selected document: it is saved without
    // encryption. Other documents keep the encryption they were opened with.
    void decrypt();
    // Appends the pages of document id to the selected one and removes document id.
    bool mergeDocument(int id);
    // A new document of the given pages of the selected one ("4,5,6" or "1-3,7"),
    // added and selected; the source stays open. False for a malformed list or a
    // page that does not exist. Like mergeDocument it copies what draws the pages
    // (content, resources, boxes, rotation) and which layers are hidden, not
    // their links.
    bool extractPageRanges(const QString& ranges);
    void setInformation(const QString& creator, const QString& producer);
    bool saveToFile(const QString& path);
    // Empty on failure, also for a document without pages and when the written
    // file would not open again with the document's pages.
    QByteArray saveToMemory();

    // --- pages of the selected document -------------------------------------
    int pageCount() const;
    void selectPage(int page);  // 1-based; selects content stream 0
    int selectedPage() const;
    // Pages past the end are ignored; false when no page would remain.
    bool deletePages(int first, int count);
    // Appends an empty page of the selected page's size, unrotated, and selects it.
    void newPage();
    // Moves the selected page to position page.
    void movePage(int page);
    double pageWidth() const;
    double pageHeight() const;
    int pageRotation() const;           // 0, 90, 180 or 270, clockwise
    void setPageRotation(int degrees);  // snapped to quarter turns
    // Turns the content by the page's rotation and sets the rotation to 0: the
    // page looks as before, width and height swap for 90 and 270.
    bool normalisePage();
    // Media box and crop box become 210 × 297 mm; the content stays as it is.
    void setPageSizeA4();
    // The box, measured in the current visible box, becomes the visible box.
    void setCropBox(double left, double top, double width, double height);

    // --- captures and drawing -------------------------------------------------
    // Removes page `page` and keeps its content as a capture (the page as it
    // was shown, without annotations); needs at least 2 pages.
    int capturePage(int page);  // capture id, 0 on failure
    // Draws the capture stretched into the box on the selected page, into the
    // selected content stream.
    bool drawCapturedPage(int capture, double left, double top, double width, double height);
    // The same for the box whose bottom-left corner is at (left, bottom), turned
    // counter-clockwise by angle degrees about that corner.
    bool drawCapturedPageRotated(int capture, double left, double bottom, double width, double height, double angle);

    // --- content streams and optional content -------------------------------
    // Appends an empty content stream to the selected page, drawn after all
    // content so far; returns its index (1, 2, …; 0 on failure). Stream 0 is the
    // page's own: a drawing into it goes on top of everything drawn before.
    int newContentStream();
    void selectContentStream(int index);
    // A group of the selected document, visible; its id, 0 on failure.
    int newOptionalContentGroup(const QString& name);
    // The selected added stream (not 0) is shown only while the group is visible.
    void setContentStreamOptional(int group);
    void setOptionalContentGroupVisible(int group, bool visible);

    // --- text and pictures ----------------------------------------------------
    // The text blocks of the selected page in the order the page draws them:
    // one per line of text, cut again where the font size changes or where a
    // gap between two characters is wider than three spaces (0.75 × font size),
    // so that a column on the same baseline becomes a block of its own. Texts
    // are trimmed; blocks of blanks are left out. Only the page's content is
    // read (with the annotations made part of it on load), no hidden optional content.
    // When asked, also the boxes of the pictures the page draws (millimetres).
    QList<TextBlock> textBlocks(QList<QRectF>* imageBoxes = nullptr);
    // Width of the text in millimetres in the standard Helvetica metrics.
    static double textWidth(const QString& text, double fontSize);
    // The crop box of the page as it is shown, rendered at the resolution (RGB888).
    // Null on failure, also for more than 100 million pixels.
    QImage renderPage(int page, double dpi);
    // The part of the page in the box (millimetres in the page as it is shown),
    // rendered at the resolution in grey (Grayscale8). The page's boxes stay
    // as they are. Null on failure, also for more than 100 million pixels.
    QImage renderAreaGrey(int page, const QRectF& area, double dpi);

private:
    struct State;
    std::unique_ptr<State> state;
};
