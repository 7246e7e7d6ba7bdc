#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

#include <memory>

// One text block of a page: a run of text on one line in one font size, with
// the four corners of its box in millimetres from the page's top-left corner:
// corners[0] top-left, [1] top-right, [2] bottom-right, [3] bottom-left (for
// upright text; rotated text turns them along).
struct TextBlock {
    QString text;
    double fontSize = 0;
    QPointF corners[4];
};

// The PDF toolkit of the client: several open documents, one of them selected,
// with a selected page. Every position and size is in millimetres, measured from
// the top-left corner of the page. Each worker owns its own object (with its own
// library context); an object is never shared between threads.
class PdfObject {
public:
    PdfObject();
    ~PdfObject();
    PdfObject(const PdfObject&) = delete;
    PdfObject& operator=(const PdfObject&) = delete;

    // --- documents ---------------------------------------------------------
    // Open a document (empty password: none); it is added and selected. False
    // when it cannot be opened, also when it needs another password.
    bool loadFromFile(const QString& path, const QString& password = QString());
    bool loadFromMemory(const QByteArray& bytes, const QString& password = QString());
    int selectedDocument() const;  // id, 0 when none is open
    void selectDocument(int id);
    void removeDocument(int id);
    int documentCount() const;
    // Lifts the protection of the selected document: it is saved without encryption.
    void decrypt();
    // Appends the pages of document id to the selected one and removes document id.
    bool mergeDocument(int id);
    // A new document of the given pages of the selected one ("4,5,6" or "1-3,7"),
    // added and selected; the source stays open.
    bool extractPageRanges(const QString& ranges);
    void setInformation(const QString& creator, const QString& producer);
    bool saveToFile(const QString& path);
    QByteArray saveToMemory();  // empty on failure

    // --- pages of the selected document -------------------------------------
    int pageCount() const;
    void selectPage(int page);  // 1-based
    int selectedPage() const;
    bool deletePages(int first, int count);
    // Appends a page of the selected page's size and selects it.
    void newPage();
    // Moves the selected page to position page.
    void movePage(int page);
    double pageWidth() const;
    double pageHeight() const;
    int pageRotation() const;
    void setPageRotation(int degrees);
    // Turns the content by the page's rotation and sets the rotation to 0.
    bool normalisePage();
    void setPageSizeA4();
    void setCropBox(double left, double top, double width, double height);

    // --- captures and drawing -------------------------------------------------
    // Removes page `page` and keeps its content as a capture; needs at least 2 pages.
    int capturePage(int page);  // capture id, 0 on failure
    // Draws the capture scaled into the box on the selected page.
    bool drawCapturedPage(int capture, double left, double top, double width, double height);
    bool drawCapturedPageRotated(int capture, double left, double bottom, double width, double height,
                                 double angle);

    // --- content streams and optional content -------------------------------
    int newContentStream();  // index; 0 is the page's own
    void selectContentStream(int index);
    int newOptionalContentGroup(const QString& name);  // id
    void setContentStreamOptional(int group);
    void setOptionalContentGroupVisible(int group, bool visible);

    // --- text and pictures ----------------------------------------------------
    // The text blocks of the selected page in the order the page draws them.
    QList<TextBlock> textBlocks();
    // Width of the text in millimetres in the standard Helvetica metrics.
    static double textWidth(const QString& text, double fontSize);
    // The crop box of the page rendered at the resolution.
    QImage renderPage(int page, double dpi);

private:
    struct State;
    std::unique_ptr<State> state;
};
