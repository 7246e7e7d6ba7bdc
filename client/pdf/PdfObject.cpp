/*
 * Keeps a set of open PDF documents in one MuPDF context and edits, merges, draws on, renders and
 * saves them. The public methods find the selected document, its selected page and sometimes a
 * selected content stream in the shared State, then run their MuPDF calls inside runMuPdf and
 * release what they allocated afterwards, whether the calls succeeded or not. Loading repairs the
 * page tree and turns annotations into page content before a document can be used; saving reads
 * the written bytes back before handing them out. Whoever changes a page tree must tell the
 * document's page index or make it forget. Failures come back as false, 0 or an empty value.
 */
#include "client/pdf/PdfObject.h"

#include "client/base/Log.h"
#include "client/pdf/AnnotationFlattening.h"
#include "client/pdf/HelveticaMetrics.h"
#include "client/pdf/InvisibleTextMarker.h"
#include "client/pdf/LayerConfiguration.h"
#include "client/pdf/MuPdf.h"
#include "client/pdf/PageContent.h"
#include "client/pdf/PageGeometry.h"
#include "client/pdf/PageIndex.h"
#include "client/pdf/PageRanges.h"
#include "client/pdf/PageTreeRepair.h"
#include "client/pdf/TextBlockReader.h"
#include "platform/WholeFileReplace.h"

#include <QFile>

#include <cstring>
#include <map>
#include <vector>

namespace {

// 210 × 297 mm in points.
constexpr fz_rect a4 = {0, 0, 595.276f, 841.89f};

// A rendering larger than this fails instead of allocating gigabytes: a page of
// 14400 × 14400 pt at 96 dpi would take 368 million pixels.
constexpr qint64 maximumRenderPixels = 100'000'000;

// 25.4 mm make 72 points. The product is formed in double and narrowed to float at the end,
// because MuPDF's rectangles and matrices hold floats.
float points(double millimetres) { return float(millimetres * pointsPerMm); }
double millimetres(float points) { return points / pointsPerMm; }

// Snaps degrees to 0, 90, 180 or 270.
int quarterTurns(int degrees) {
    // The remainder keeps the sign in C++, so -90 stays -90 here and becomes 270 on the next line.
    degrees %= 360;
    if (degrees < 0) degrees += 360;
    // Integer division does the snapping: 44 gives 89 / 90 = 0, 45 gives 90, and 315 gives 360,
    // which the last remainder brings back to 0. readPageGeometry uses the same formula, so a
    // rotation written with this value is read back unchanged.
    return (degrees + 45) / 90 * 90 % 360;
}

// A copy of the samples of a pixmap without alpha as an image of the format
// that has as many bytes a pixel as the pixmap has components; null when out
// of memory.
QImage imageOf(fz_context* ctx, fz_pixmap* pixmap, QImage::Format format) {
    const int width = fz_pixmap_width(ctx, pixmap);
    const int height = fz_pixmap_height(ctx, pixmap);
    QImage image(width, height, format);
    // Rows are copied one at a time because the two sides pad them differently: QImage aligns each
    // row to four bytes, so three RGB pixels take 9 bytes but occupy 12, while the pixmap steps by
    // its own stride. A null image skips the loop and is returned as it is.
    for (int y = 0; !image.isNull() && y < height; ++y)
        std::memcpy(image.scanLine(y), fz_pixmap_samples(ctx, pixmap) + qsizetype(y) * fz_pixmap_stride(ctx, pixmap),
                    size_t(width) * size_t(fz_pixmap_components(ctx, pixmap)));
    return image;
}

}  // namespace

// Everything behind the public methods. Documents, captures and groups are addressed by ids, and
// what belongs to a document goes when the document goes (see remove). The maps are std::map,
// whose entries stay in place, so a Document pointer survives the adding and removing of other
// documents.
struct PdfObject::State {
    struct Document {
        pdf_document* pdf = nullptr;
        // Counted from 1 like the page numbers of the public methods, whereas the page index and
        // MuPDF count from 0.
        int selectedPage = 1;
        bool decrypted = false;  // saved without encryption
        SharedStateStreams stateStreams;
        PageIndex pages;
    };
    // The content of a removed page as a form XObject, drawn upright in a box of
    // the size the page was shown in.
    struct Capture {
        // Id of the document that holds the form. The form's object number means nothing in
        // another document, which is why formIn grafts a copy there.
        int document;
        int form;  // object number
        float width;
        float height;
        std::map<int, int> copies;  // document id → object number of the form grafted there
    };
    struct Group {
        // Id of the document that defines the group; a stream of another document cannot be put
        // into it.
        int document;
        int ocg;  // object number
    };
    // A stream added to a page by newContentStream; the body is kept here so that
    // drawing into it and making it optional can rewrite it as a whole.
    struct AddedStream {
        // Object number of the stream, not its position on the page. The number handed to callers
        // is the position in the page's list, counted from 1.
        int number;
        int group = 0;  // object number of its optional content group, 0 for none
        QByteArray body;
    };

    // Null when out of memory. runMuPdf then fails each call, so no document gets loaded and the
    // other methods find nothing selected.
    fz_context* ctx = newQuietContext();
    std::map<int, Document> documents;
    std::map<int, Capture> captures;
    std::map<int, Group> groups;
    // Keyed by the page's object number rather than its index, so the streams stay with their page
    // when it is moved or pages before it are deleted.
    std::map<std::pair<int, int>, std::vector<AddedStream>> addedStreams;  // (document id, page object)
    // Id of the selected document, 0 for none; real ids start at 1.
    int selected = 0;
    // Position in the selected page's added streams, counted from 1. With 0, each drawing gets a
    // new stream of its own. It is reset whenever another page or document is selected, since the
    // numbering belongs to one page.
    int selectedStream = 0;
    // One counter serves documents, captures and groups. Ids are not reused, so an id kept after
    // its object was removed finds nothing instead of something newer.
    int lastId = 0;

    // The documents were allocated through the context and need it to be released, so they go
    // first and the context last.
    ~State() {
        if (!ctx) return;
        for (auto& [id, document] : documents) drop(document);
        fz_drop_context(ctx);
    }

    // The index holds references to objects of the document and therefore lets go of them before
    // the document itself is dropped.
    void drop(Document& document) {
        document.pages.forget(ctx);
        pdf_drop_document(ctx, document.pdf);
    }

    // The pointer stays valid until this very document is removed; adding or removing others does
    // not move it.
    Document* selectedDocument() {
        const auto found = documents.find(selected);
        return found == documents.end() ? nullptr : &found->second;
    }

    // The page (0-based) of the document; throws (MuPDF).
    pdf_obj* page(Document& document, int index) { return document.pages.page(ctx, document.pdf, index); }
    pdf_obj* selectedPageObject(Document& document) { return page(document, document.selectedPage - 1); }

    // A failed count is logged and reads as 0, so callers treat a broken document like one without
    // pages.
    int pageCount(pdf_document* pdf) {
        int count = 0;
        runMuPdf(ctx, "pageCount", [&] { count = pdf_count_pages(ctx, pdf); });
        return count;
    }

    // Takes the number unchecked: callers pass one between 1 and the page count. The stream
    // selection goes back to 0 because it referred to the streams of the page selected before.
    void selectPage(Document& document, int page) {
        document.selectedPage = page;
        selectedStream = 0;
    }

    // Takes over the document, which State releases from here on, and selects it with its first
    // page.
    void add(pdf_document* pdf) {
        const int id = ++lastId;
        documents[id].pdf = pdf;
        selected = id;
        selectedStream = 0;
    }

    // Opens a document from the stream (which it releases); it is added and selected.
    bool open(fz_stream* stream, const QString& password) {
        // Converted out here because a MuPDF error leaves the body below by longjmp, which would
        // skip the destructor of a QByteArray created inside it.
        const QByteArray utf8Password = password.toUtf8();
        pdf_document* pdf = nullptr;
        bool authorised = false;
        int pages = 0;
        const bool ok = runMuPdf(ctx, "load", [&] {
            pdf = pdf_open_document_with_stream(ctx, stream);
            // pdf_needs_password tries the empty password itself, so a file that opens with it
            // needs none from the caller and ignores one that was given.
            authorised = !pdf_needs_password(ctx, pdf) ||
                         (!utf8Password.isEmpty() && pdf_authenticate_password(ctx, pdf, utf8Password.constData()));
            // Ends just the lambda, so runMuPdf still leaves its fz_try block in the regular way.
            // The result is ok without authorised, which the code below reports as a password
            // problem.
            if (!authorised) return;
            pages = truthfulPageCount(pdf);
        });
        // The document keeps its own reference to the stream. Dropping ours here covers success
        // and failure alike, so callers must not release the stream after handing it over.
        fz_drop_stream(ctx, stream);
        if (!ok || !authorised || pages < 1) {
            // When MuPDF failed, runMuPdf has already logged why; just the two cases that are no
            // MuPDF errors still need a message.
            if (ok)
                logPdfFailure("load",
                              authorised ? "Das Dokument hat keine Seiten" : "Falsches oder fehlendes Passwort");
            pdf_drop_document(ctx, pdf);
            return false;
        }
        // Noted before the annotations are touched, because the repaired flag stays set. A rebuild
        // during opening was followed by the page count above; one that shows up after this point
        // calls for a second count.
        const bool repairedOnLoad = pdf_was_repaired(ctx, pdf);
        add(pdf);
        flattenAnnotationsOfSelected();
        if (repairedOnLoad || !pdf_was_repaired(ctx, pdf)) return true;
        // An annotation led MuPDF to a damaged object, and it rebuilt the file
        // from the objects it found: the page tree is read again, and a rebuilt
        // document without pages cannot be opened after all.
        documents.at(selected).pages.forget(ctx);
        if (runMuPdf(ctx, "load", [&] { pages = truthfulPageCount(pdf); }) && pages > 0) return true;
        logPdfFailure("load", "Das wiederhergestellte Dokument hat keine Seiten");
        // Drops the document and what belongs to it. The selection then falls to the remaining
        // document with the highest id, which need not be the one selected before the load.
        remove(selected);
        return false;
    }

    // The pages the page tree really holds (see repairPageCount); a broken tree
    // throws here, not later. Throws (MuPDF).
    int truthfulPageCount(pdf_document* pdf) {
        // Comes before the count, because pdf_count_pages relies on the tree's /Count, which this
        // call first brings in line with the pages really there.
        repairPageCount(ctx, pdf);
        const int pages = pdf_count_pages(ctx, pdf);
        // The page found is not used. The lookup walks the tree to its first page, so damage on
        // that way raises its error while the caller can still refuse the document.
        if (pages > 0) pdf_lookup_page_obj(ctx, pdf, 0);
        return pages;
    }

    // The document as a PDF file, compressed; with `spaced` every token stands
    // apart from the next. Empty on failure.
    QByteArray write(Document& document, bool spaced) {
        pdf_write_options options = pdf_default_write_options;
        options.do_compress = 1;
        options.do_compress_images = 1;
        options.do_compress_fonts = 1;
        options.do_pretty = spaced ? 1 : 0;
        // Only marks what is reachable, which writing reads anyway; leaves out removed pages.
        options.do_garbage = 1;
        // decrypt() merely sets the flag; this is where it takes effect. Otherwise the written
        // file keeps the encryption the document was loaded with.
        options.do_encrypt = document.decrypted ? PDF_ENCRYPT_NONE : PDF_ENCRYPT_KEEP;
        fz_buffer* buffer = nullptr;
        fz_output* output = nullptr;
        const bool ok = runMuPdf(ctx, "save", [&] {
            buffer = fz_new_buffer(ctx, 64 * 1024);
            output = fz_new_output_with_buffer(ctx, buffer);
            pdf_write_document(ctx, document.pdf, output, &options);
            // Closing flushes the output. Before that the buffer may lack the end of the file.
            fz_close_output(ctx, output);
        });
        QByteArray bytes;
        if (ok) {
            unsigned char* data = nullptr;
            // This yields a pointer into the buffer's own memory, so the bytes are copied into the
            // QByteArray before the buffer is dropped below.
            const size_t size = fz_buffer_storage(ctx, buffer, &data);
            bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
        }
        fz_drop_output(ctx, output);
        fz_drop_buffer(ctx, buffer);
        return bytes;
    }

    // Whether the written file opens with that many pages. A file that needs a
    // password (its encryption was kept) counts as written right.
    bool reopensWithPages(const QByteArray& bytes, int pages) {
        fz_buffer* buffer = nullptr;
        fz_stream* stream = nullptr;
        pdf_document* written = nullptr;
        int found = 0;
        const bool ok = runMuPdf(ctx, "save", [&] {
            // The buffer borrows the bytes without copying them. They belong to the caller and
            // outlive the buffer, the stream and the document, all of which are dropped before
            // this function returns.
            buffer = fz_new_buffer_from_shared_data(ctx, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                    size_t(bytes.size()));
            stream = fz_open_buffer(ctx, buffer);
            written = pdf_open_document_with_stream(ctx, stream);
            // Counting the pages the tree really holds matters here, since a damaged file can
            // still carry the right /Count. Any repair touches just this temporary document in
            // memory, not the bytes. For a file that needs a password the expected number is put
            // in, so the comparison below succeeds.
            found = pdf_needs_password(ctx, written) ? pages : truthfulPageCount(written);
        });
        pdf_drop_document(ctx, written);
        fz_drop_stream(ctx, stream);
        fz_drop_buffer(ctx, buffer);
        return ok && found == pages;
    }

    // Form fields and comments become page content, so that copies of the pages
    // print what the document shows. A failure leaves the document as it was read.
    void flattenAnnotationsOfSelected() {
        Document& document = documents.at(selected);
        // A failed count gives 0, and the loop below then does nothing.
        const int pages = pageCount(document.pdf);
        runMuPdf(ctx, "flattenAnnotations", [&] {
            for (int index = 0; index < pages; ++index)
                if (pdf_obj* pageObject = page(document, index); hasAnnotations(ctx, pageObject))
                    flattenAnnotations(ctx, document.pdf, document.stateStreams, pageObject, index);
        });
    }

    // Unknown ids are ignored. Captures, groups and added streams of the document must go with it:
    // formIn and setOptionalContentGroupVisible look up the owning document with at(), which
    // throws for an id that is gone. Forms already grafted into other documents stay there, but
    // their capture can no longer be drawn.
    void remove(int id) {
        const auto found = documents.find(id);
        if (found == documents.end()) return;
        drop(found->second);
        documents.erase(found);
        std::erase_if(captures, [id](const auto& entry) { return entry.second.document == id; });
        std::erase_if(groups, [id](const auto& entry) { return entry.second.document == id; });
        std::erase_if(addedStreams, [id](const auto& entry) { return entry.first.first == id; });
        // The highest id belongs to the document added last. It comes back with the page that was
        // selected in it, but without a selected stream.
        if (selected == id) {
            selected = documents.empty() ? 0 : documents.rbegin()->first;
            selectedStream = 0;
        }
    }

    // The streams newContentStream added to the selected page, null when there is none.
    std::vector<AddedStream>* streamsOfSelectedPage(Document& document) {
        // Object number of the selected page, which is the key of addedStreams. The pointer
        // returned below holds until the page gets another stream, since the list may then move
        // its elements.
        int page = 0;
        if (!runMuPdf(ctx, "contentStreams", [&] { page = pdf_to_num(ctx, selectedPageObject(document)); }))
            return nullptr;
        const auto found = addedStreams.find({selected, page});
        return found == addedStreams.end() ? nullptr : &found->second;
    }

    // Writes the stream's body, inside its group's marked content when it has one.
    bool rewrite(Document& document, const AddedStream& stream) {
        // The body is stored without the group's marks, so a stream can enter a group, or change
        // it, without its operators being parsed. With group 12 an empty body becomes "/OC /OC12
        // BDC" and "EMC"; the name OC12 has to match the Properties entry made by
        // setContentStreamOptional. EMC follows the body directly, so each piece of the body must
        // end with a line break.
        QByteArray content = stream.body;
        if (stream.group) content = "/OC /OC" + QByteArray::number(stream.group) + " BDC\n" + content + "EMC\n";
        fz_buffer* buffer = nullptr;
        pdf_obj* reference = nullptr;
        const bool ok = runMuPdf(ctx, "contentStream", [&] {
            buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(content.constData()),
                                                    size_t(content.size()));
            reference = pdf_new_indirect(ctx, document.pdf, stream.number, 0);
            // Replaces the bytes of the existing stream object, so the page's content array stays
            // as it is and the stream keeps its place in the drawing order. The final 0 says that
            // the bytes are not compressed.
            pdf_update_stream(ctx, document.pdf, reference, buffer, 0);
        });
        pdf_drop_obj(ctx, reference);
        fz_drop_buffer(ctx, buffer);
        return ok;
    }

    // Object number of the capture's form inside the document, grafting a copy
    // there the first time it is drawn into another document.
    int formIn(Capture& capture, int document) {
        // Three cases: the form is at home in this document, it was grafted there earlier, or it
        // is grafted now. Without the remembered copy each drawing would add the page's fonts and
        // pictures to the document once more.
        if (capture.document == document) return capture.form;
        const auto copy = capture.copies.find(document);
        if (copy != capture.copies.end()) return copy->second;
        pdf_obj* source = nullptr;
        pdf_obj* grafted = nullptr;
        int number = 0;
        runMuPdf(ctx, "drawCapturedPage", [&] {
            source = pdf_new_indirect(ctx, documents.at(capture.document).pdf, capture.form, 0);
            grafted = pdf_graft_object(ctx, documents.at(document).pdf, source);
            number = pdf_to_num(ctx, grafted);
        });
        pdf_drop_obj(ctx, grafted);
        pdf_drop_obj(ctx, source);
        // A failed graft leaves the number at 0 and is not remembered, so a later drawing tries
        // again. 0 tells the caller that there is no form to draw.
        if (number) capture.copies[document] = number;
        return number;
    }

    // Reads the geometry of the selected page; false when there is none or it is damaged.
    bool selectedGeometry(PageGeometry& geometry) {
        // When this returns false the geometry may be unset, so callers must look at the result
        // before reading it.
        Document* document = selectedDocument();
        return document &&
               runMuPdf(ctx, "pageGeometry", [&] { geometry = readPageGeometry(ctx, selectedPageObject(*document)); });
    }

    // Adds drawing operators to the selected content stream of the selected page;
    // stream 0 takes them as a new stream on top of everything drawn so far.
    bool appendToSelectedStream(Document& document, const QByteArray& operators) {
        // Each call makes a separate stream that is not entered in addedStreams. It can therefore
        // be neither selected later nor put into an optional content group.
        if (selectedStream == 0) {
            return runMuPdf(ctx, "draw", [&] {
                pdf_obj* page = selectedPageObject(document);
                appendContentStream(ctx, document.pdf, document.stateStreams, page, operators.constData(),
                                    size_t(operators.size()));
            });
        }
        std::vector<AddedStream>* streams = streamsOfSelectedPage(document);
        if (!streams || selectedStream > int(streams->size())) return false;
        // Stream numbers start at 1, so number 1 is element 0. What is added lands at the stream's
        // own level: streams placed after it on the page still draw over it.
        AddedStream& stream = (*streams)[selectedStream - 1];
        stream.body += operators;
        return rewrite(document, stream);
    }

    // The default configuration (D) of the document's layers. What is missing on the way, or has
    // the wrong type, is created: OCProperties, its list of groups (OCGs) and D itself. The result
    // is borrowed and must not be dropped. Throws (MuPDF), so it has to be called inside runMuPdf.
    pdf_obj* optionalContentConfiguration(pdf_document* pdf) {
        pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Root));
        pdf_obj* properties = pdf_dict_get(ctx, root, PDF_NAME(OCProperties));
        if (!pdf_is_dict(ctx, properties)) properties = pdf_dict_put_dict(ctx, root, PDF_NAME(OCProperties), 2);
        if (!pdf_is_array(ctx, pdf_dict_get(ctx, properties, PDF_NAME(OCGs))))
            pdf_dict_put_array(ctx, properties, PDF_NAME(OCGs), 4);
        pdf_obj* configuration = pdf_dict_get(ctx, properties, PDF_NAME(D));
        if (!pdf_is_dict(ctx, configuration)) configuration = pdf_dict_put_dict(ctx, properties, PDF_NAME(D), 3);
        return configuration;
    }
};

namespace {

// MuPDF reads the groups and their states once and keeps them; dropping that
// makes the next drawing read the changed configuration.
void forgetLayerStates(fz_context* ctx, pdf_document* pdf) {
    // Dropping frees the states but the document must not go on pointing at them; null makes MuPDF
    // read the configuration afresh.
    pdf_drop_ocg(ctx, pdf);
    pdf->ocg = nullptr;
}

// Searches from the start after each deletion, because the later elements have moved down:
// removing 5 from [5, 7, 5] finds it at 0, then at 1, then no more (a negative result). References
// are compared by object number, so a newly made reference matches the one in the array.
void removeAll(fz_context* ctx, pdf_obj* array, pdf_obj* item) {
    for (int at = pdf_array_find(ctx, array, item); at >= 0; at = pdf_array_find(ctx, array, item))
        pdf_array_delete(ctx, array, at);
}

}  // namespace

// Succeeds even without a MuPDF context; loading then fails instead.
PdfObject::PdfObject() : state(std::make_unique<State>()) {
    Log::debug(QStringLiteral("Ein PDF-Hilfsobjekt wurde angefordert"));
}

// Defined here because destroying the unique_ptr needs the complete State, which this file alone
// defines.
PdfObject::~PdfObject() = default;

// --- documents ---------------------------------------------------------------

bool PdfObject::loadFromFile(const QString& path, const QString& password) {
    // Encoded before the MuPDF call, since the byte array must outlive the body. The file stays
    // open as long as the document, which reads its objects from it when they are needed.
    const QByteArray name = QFile::encodeName(path);
    fz_stream* stream = nullptr;
    fz_context* ctx = state->ctx;
    if (!runMuPdf(ctx, "loadFromFile", [&] { stream = fz_open_file(ctx, name.constData()); })) return false;
    return state->open(stream, password);
}

bool PdfObject::loadFromMemory(const QByteArray& bytes, const QString& password) {
    fz_context* ctx = state->ctx;
    fz_buffer* copy = nullptr;
    fz_stream* stream = nullptr;
    const bool ok = runMuPdf(ctx, "loadFromMemory", [&] {
        // MuPDF reads objects when they are first needed, long after this call, so the document
        // gets a copy that does not depend on the caller's bytes.
        copy = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                              size_t(bytes.size()));
        stream = fz_open_buffer(ctx, copy);  // keeps the copy alive for the document
    });
    fz_drop_buffer(ctx, copy);
    return ok && state->open(stream, password);
}

int PdfObject::selectedDocument() const { return state->selected; }

void PdfObject::selectDocument(int id) {
    // An unknown id leaves the selection alone. The document chosen keeps its own selected page,
    // while the stream selection starts again at 0.
    if (!state->documents.contains(id)) return;
    state->selected = id;
    state->selectedStream = 0;
}

void PdfObject::removeDocument(int id) { state->remove(id); }

int PdfObject::documentCount() const { return int(state->documents.size()); }

void PdfObject::decrypt() {
    // Nothing in the document changes now; write() reads the flag when the document is saved.
    if (State::Document* document = state->selectedDocument()) document->decrypted = true;
}

// Appends copies of all pages of document id to the selected document and then removes the source
// together with its captures and groups. The selected page of the target stays the same. A
// document cannot be merged into itself. On failure the target gets its old page count back and
// the source stays open.
bool PdfObject::mergeDocument(int id) {
    State::Document* target = state->selectedDocument();
    const auto source = state->documents.find(id);
    if (!target || source == state->documents.end() || id == state->selected) return false;
    fz_context* ctx = state->ctx;
    // The index at which the first copied page will stand, and so where the rollback below starts.
    const int pagesBefore = state->pageCount(target->pdf);
    pdf_graft_map* map = nullptr;
    const bool ok = runMuPdf(ctx, "mergeDocument", [&] {
        map = pdf_new_graft_map(ctx, target->pdf);  // one map: resources shared by the pages are copied once
        const int pages = pdf_count_pages(ctx, source->second.pdf);
        for (int page = 0; page < pages; ++page)
            appendPageCopy(ctx, map, target->pdf, state->page(source->second, page));
        // Needs the same map, after the pages: the map knows which layers were copied along with
        // them and under which object number.
        carryLayerConfiguration(ctx, map, source->second.pdf, target->pdf);
        forgetLayerStates(ctx, target->pdf);
    });
    pdf_drop_graft_map(ctx, map);
    // appendPageCopy changes the page tree without telling the index. It is forgotten on success
    // and failure alike, before anything looks up a page again.
    target->pages.forget(ctx);
    if (!ok) {  // take back the pages appended before the failure
        // The end -1 means up to the last page. If the failure came before the first page was
        // appended, the range is empty.
        runMuPdf(ctx, "mergeDocument", [&] { pdf_delete_page_range(ctx, target->pdf, pagesBefore, -1); });
        return false;
    }
    state->remove(id);
    return true;
}

// Copies the listed pages into a new document, which is then selected; the source stays open and
// unchanged. The list "1-3,7" of a ten-page document takes the pages with the indexes 0, 1, 2 and
// 6.
bool PdfObject::extractPageRanges(const QString& ranges) {
    State::Document* source = state->selectedDocument();
    if (!source) return false;
    // If counting fails the count is 0. No page number is then in range, and the list is rejected
    // below.
    const std::vector<int> pages = parsePageRanges(ranges, state->pageCount(source->pdf));
    if (pages.empty()) {
        logPdfFailure("extractPageRanges", qPrintable(QStringLiteral("Ungültige Seitenliste \"%1\"").arg(ranges)));
        return false;
    }
    fz_context* ctx = state->ctx;
    pdf_document* extract = nullptr;
    pdf_graft_map* map = nullptr;
    const bool ok = runMuPdf(ctx, "extractPageRanges", [&] {
        extract = pdf_create_document(ctx);
        map = pdf_new_graft_map(ctx, extract);  // one map: resources shared by the pages are copied once
        for (int page : pages) appendPageCopy(ctx, map, extract, state->page(*source, page));
        carryLayerConfiguration(ctx, map, source->pdf, extract);
    });
    pdf_drop_graft_map(ctx, map);
    // The unfinished document was not added yet, so dropping it here is enough and the selection
    // is still the source.
    if (!ok) {
        pdf_drop_document(ctx, extract);
        return false;
    }
    state->add(extract);
    return true;
}

void PdfObject::setInformation(const QString& creator, const QString& producer) {
    State::Document* document = state->selectedDocument();
    if (!document) return;
    const QByteArray creatorUtf8 = creator.toUtf8();
    const QByteArray producerUtf8 = producer.toUtf8();
    fz_context* ctx = state->ctx;
    // Holds a reference just when the dictionary is created here. An Info dictionary found in the
    // trailer is borrowed, and dropping it would take away the document's own reference.
    pdf_obj* created = nullptr;
    runMuPdf(ctx, "setInformation", [&] {
        pdf_obj* info = pdf_dict_get(ctx, pdf_trailer(ctx, document->pdf), PDF_NAME(Info));
        if (!pdf_is_dict(ctx, info)) {
            info = created = pdf_add_new_dict(ctx, document->pdf, 2);
            // Adding the object may start a new section with a trailer of its
            // own: only the newest trailer is written.
            pdf_dict_put(ctx, pdf_trailer(ctx, document->pdf), PDF_NAME(Info), info);
        }
        pdf_dict_put_text_string(ctx, info, PDF_NAME(Creator), creatorUtf8.constData());
        pdf_dict_put_text_string(ctx, info, PDF_NAME(Producer), producerUtf8.constData());
    });
    pdf_drop_obj(ctx, created);
}

bool PdfObject::saveToFile(const QString& path) {
    const QByteArray bytes = saveToMemory();
    // Written beside the target and renamed over it: the document may still be
    // reading from the file it replaces.
    QString error;
    // An empty result means that saveToMemory has failed and already logged the reason; the file
    // at the path is not touched then.
    if (bytes.isEmpty() || !platform::replaceWholeFile(path, bytes, &error)) {
        logPdfFailure("saveToFile", qPrintable(path + ": " + error));
        return false;
    }
    return true;
}

QByteArray PdfObject::saveToMemory() {
    State::Document* document = state->selectedDocument();
    if (!document) return {};
    // A document that lost its page tree (MuPDF rebuilt a damaged file while
    // reading it) is no document any more.
    const int pages = state->pageCount(document->pdf);
    if (pages < 1) {
        logPdfFailure("save", "Das Dokument hat keine Seiten mehr");
        return {};
    }
    // MuPDF writes an empty name ("/") tight against a number or keyword after
    // it, which then reads as one name and breaks the object; with blanks
    // between all tokens the file comes out right. So what is written is read
    // back, and written again with blanks when it lost its pages.
    for (const bool spaced : {false, true}) {
        const QByteArray bytes = state->write(*document, spaced);
        // Empty bytes mean that writing itself failed, which is logged; the second attempt with
        // blanks is meant for files that were written but do not read back right.
        if (bytes.isEmpty()) return {};
        if (state->reopensWithPages(bytes, pages)) return bytes;
    }
    logPdfFailure("save", "Das geschriebene Dokument hat seine Seiten verloren");
    return {};
}

// --- pages -------------------------------------------------------------------

int PdfObject::pageCount() const {
    const State::Document* document = state->selectedDocument();
    return document ? state->pageCount(document->pdf) : 0;
}

void PdfObject::selectPage(int page) {
    State::Document* document = state->selectedDocument();
    // Numbers outside the document are ignored. Choosing the page that is already selected still
    // resets the stream selection to 0.
    if (document && page >= 1 && page <= state->pageCount(document->pdf)) state->selectPage(*document, page);
}

int PdfObject::selectedPage() const {
    const State::Document* document = state->selectedDocument();
    return document ? document->selectedPage : 0;
}

bool PdfObject::deletePages(int first, int count) {
    State::Document* document = state->selectedDocument();
    if (!document || first < 1) return false;
    const int pages = state->pageCount(document->pdf);
    // The last page to delete, cut off at the end of the document: with 10 pages, first 8 and
    // count 5, it is min(10, 12) = 10. A count of 0 or less gives first - 1, which the next line
    // takes as nothing to do.
    const int last = std::min(pages, first + std::max(count, 0) - 1);
    if (last < first) return true;                  // nothing there to delete
    if (first == 1 && last == pages) return false;  // a document keeps at least one page
    fz_context* ctx = state->ctx;
    if (!runMuPdf(ctx, "deletePages", [&] {
            // MuPDF counts from 0 and leaves out the end, so pages 3 to 5 are the range 2 to 5,
            // whose end equals last. The index is told straight afterwards with the same range.
            pdf_delete_page_range(ctx, document->pdf, first - 1, last);
            document->pages.removed(ctx, first - 1, last);
        })) {
        // It is unknown how many pages were deleted before the error, so the index is read again
        // on the next lookup.
        document->pages.forget(ctx);
        return false;
    }
    // A surviving selected page stays selected, else the page that took its place.
    const int deleted = last - first + 1;
    // With 10 pages and 3 to 5 deleted, selected page 7 becomes 4, while 4 becomes 3, where the
    // former page 6 now stands. With 8 to 10 deleted, 9 becomes 8 and is then limited to the 7
    // pages left.
    int selected = document->selectedPage;
    if (selected > last)
        selected -= deleted;
    else if (selected > first)
        selected = first;
    state->selectPage(*document, std::min(selected, pages - deleted));
    return true;
}

void PdfObject::newPage() {
    State::Document* document = state->selectedDocument();
    if (!document) return;
    fz_context* ctx = state->ctx;
    pdf_obj* page = nullptr;
    pdf_obj* reference = nullptr;
    int pages = 0;
    const bool ok = runMuPdf(ctx, "newPage", [&] {
        // The new page takes the size of the selected page's visible box without its rotation: a
        // rotated page gives a new one in its unrotated format.
        const PageGeometry geometry = readPageGeometry(ctx, state->selectedPageObject(*document));
        page = pdf_new_dict(ctx, document->pdf, 3);
        pdf_dict_put(ctx, page, PDF_NAME(Type), PDF_NAME(Page));
        pdf_dict_put_rect(ctx, page, PDF_NAME(MediaBox), fz_make_rect(0, 0, geometry.width(), geometry.height()));
        pdf_dict_put_dict(ctx, page, PDF_NAME(Resources), 2);
        // The page tree refers to pages as separate objects, so the dictionary is added to the
        // document first and the reference, not the dictionary, is inserted.
        reference = pdf_add_object(ctx, document->pdf, page);
        // The index after the last page: the page is appended, and its number counted from 1 is
        // therefore at + 1.
        const int at = pdf_count_pages(ctx, document->pdf);
        pdf_insert_page(ctx, document->pdf, at, reference);
        document->pages.inserted(ctx, at, reference);
        pages = at + 1;
    });
    pdf_drop_obj(ctx, reference);
    pdf_drop_obj(ctx, page);
    if (ok)
        state->selectPage(*document, pages);
    else
        document->pages.forget(ctx);
}

// Moves the selected page so that it becomes page number `page`, and keeps it selected. The target
// counts after the removal: moving page 2 of 5 to 4 leaves 1, 3, 4, 5 and inserts at index 3,
// which gives 1, 3, 4, 2, 5.
void PdfObject::movePage(int page) {
    State::Document* document = state->selectedDocument();
    if (!document || page < 1 || page > state->pageCount(document->pdf)) return;
    fz_context* ctx = state->ctx;
    pdf_obj* moved = nullptr;
    const int from = document->selectedPage - 1;
    const bool ok = runMuPdf(ctx, "movePage", [&] {
        // Kept because deleting the page takes the reference away from both the tree and the
        // index, and the object is still needed for the insertion.
        moved = pdf_keep_obj(ctx, state->selectedPageObject(*document));
        pdf_delete_page(ctx, document->pdf, from);
        document->pages.removed(ctx, from, from + 1);
        pdf_insert_page(ctx, document->pdf, page - 1, moved);
        document->pages.inserted(ctx, page - 1, moved);
    });
    pdf_drop_obj(ctx, moved);
    if (ok)
        state->selectPage(*document, page);
    else
        document->pages.forget(ctx);
}

double PdfObject::pageWidth() const {
    PageGeometry geometry;
    // The width of the unrotated box: a portrait page shown turned by 90 degrees still reports its
    // portrait width. 0 stands for no document or a damaged page.
    return state->selectedGeometry(geometry) ? millimetres(geometry.width()) : 0;
}

double PdfObject::pageHeight() const {
    PageGeometry geometry;
    return state->selectedGeometry(geometry) ? millimetres(geometry.height()) : 0;
}

int PdfObject::pageRotation() const {
    PageGeometry geometry;
    return state->selectedGeometry(geometry) ? geometry.rotation : 0;
}

void PdfObject::setPageRotation(int degrees) {
    State::Document* document = state->selectedDocument();
    if (!document) return;
    fz_context* ctx = state->ctx;
    runMuPdf(ctx, "setPageRotation", [&] {
        pdf_obj* page = state->selectedPageObject(*document);
        // Written into the page's own dictionary, where it takes precedence over a value inherited
        // from the tree. The content is not touched, and positions are still measured in the
        // unrotated box.
        pdf_dict_put_int(ctx, page, PDF_NAME(Rotate), quarterTurns(degrees));
    });
}

bool PdfObject::normalisePage() {
    State::Document* document = state->selectedDocument();
    if (!document) return false;
    fz_context* ctx = state->ctx;
    return runMuPdf(ctx, "normalisePage", [&] {
        pdf_obj* page = state->selectedPageObject(*document);
        // Read before any change, because the matrix and the new box are both derived from the old
        // boxes and rotation.
        const PageGeometry geometry = readPageGeometry(ctx, page);
        // A page without rotation is left exactly as it is, including a box that does not start at
        // (0, 0).
        if (geometry.rotation == 0) return;
        // What the page showed is drawn upright on an unrotated page of the shown size.
        transformContent(ctx, document->pdf, document->stateStreams, page, geometry.upright());
        // For a page of 595 × 842 points rotated by 90 degrees the new box is 842 × 595. It starts
        // at (0, 0) because upright() moves the shown page's bottom-left corner there.
        setPageBox(ctx, page, fz_make_rect(0, 0, geometry.shownWidth(), geometry.shownHeight()));
        // The turn is now part of the content; leaving the old value would turn the page a second
        // time.
        pdf_dict_put_int(ctx, page, PDF_NAME(Rotate), 0);
    });
}

void PdfObject::setPageSizeA4() {
    State::Document* document = state->selectedDocument();
    if (!document) return;
    fz_context* ctx = state->ctx;
    // Changes just the boxes: the content is neither scaled nor moved, and the new box starts at
    // the origin of user space whatever the old one did.
    runMuPdf(ctx, "setPageSizeA4", [&] { setPageBox(ctx, state->selectedPageObject(*document), a4); });
}

void PdfObject::setCropBox(double left, double top, double width, double height) {
    State::Document* document = state->selectedDocument();
    if (!document || width <= 0 || height <= 0) return;
    fz_context* ctx = state->ctx;
    runMuPdf(ctx, "setCropBox", [&] {
        pdf_obj* page = state->selectedPageObject(*document);
        // Left and top count from the present visible box, so a second crop is measured from the
        // corner of the first.
        const PageGeometry geometry = readPageGeometry(ctx, page);
        const float x0 = geometry.box.x0 + points(left);
        // User space grows upwards and the millimetres downwards, so the top is subtracted from
        // the upper edge: with y1 = 842 and top = 10 mm (28.35 points) the new upper edge lies at
        // 813.65.
        const float y1 = geometry.box.y1 - points(top);
        pdf_dict_put_rect(ctx, page, PDF_NAME(CropBox), fz_make_rect(x0, y1 - points(height), x0 + points(width), y1));
    });
}

// --- captures and drawing ------------------------------------------------------

int PdfObject::capturePage(int page) {
    // Takes the page out of the selected document and keeps its content as a form that can be
    // drawn on other pages, also in other documents. Returns the id of the capture, or 0.
    State::Document* document = state->selectedDocument();
    if (!document) return 0;
    const int pages = state->pageCount(document->pdf);
    // A document keeps at least one page, so the single page of a document cannot be captured.
    if (pages < 2 || page < 1 || page > pages) return 0;
    fz_context* ctx = state->ctx;
    int form = 0;
    PageGeometry geometry;
    if (!runMuPdf(ctx, "capturePage", [&] {
            pdf_obj* pageObject = state->page(*document, page - 1);
            geometry = readPageGeometry(ctx, pageObject);
            // Made while the page still exists. The form stays in the document as an object of its
            // own after the page is deleted.
            form = addPageForm(ctx, document->pdf, pageObject, geometry);
            pdf_delete_page(ctx, document->pdf, page - 1);
            document->pages.removed(ctx, page - 1, page);
        })) {
        document->pages.forget(ctx);
        return 0;
    }
    const int selected = document->selectedPage;
    // A selected page behind the captured one moves down by one. If the captured page was
    // selected, the next page takes its number, or the new last page does: capturing page 4 of 4
    // selects page 3.
    state->selectPage(*document, std::min(selected > page ? selected - 1 : selected, pages - 1));
    const int id = ++state->lastId;
    // Sizes in points as the page was shown, rotation included; drawing divides by them to find
    // the scale.
    state->captures[id] = {state->selected, form, geometry.shownWidth(), geometry.shownHeight(), {}};
    return id;
}

bool PdfObject::drawCapturedPage(int capture, double left, double top, double width, double height) {
    // Positions grow downwards, so the bottom edge lies at top + height.
    return drawCapturedPageRotated(capture, left, top + height, width, height, 0);
}

bool PdfObject::drawCapturedPageRotated(int capture, double left, double bottom, double width, double height,
                                        double angle) {
    State::Document* document = state->selectedDocument();
    const auto found = state->captures.find(capture);
    if (!document || found == state->captures.end() || width <= 0 || height <= 0) return false;
    const int form = state->formIn(found->second, state->selected);
    if (!form) return false;
    // Derived from the object number, so different forms get different names on the page, and
    // drawing the same form again finds its entry under the same name.
    const QByteArray name = "Cap" + QByteArray::number(form);
    fz_context* ctx = state->ctx;
    fz_matrix placement;
    if (!runMuPdf(ctx, "drawCapturedPage", [&] {
            pdf_obj* page = state->selectedPageObject(*document);
            const PageGeometry geometry = readPageGeometry(ctx, page);
            // Scale the upright capture into the box, turn it counter-clockwise
            // about the box's bottom-left corner, move that corner into place.
            placement = fz_scale(points(width) / found->second.width, points(height) / found->second.height);
            // fz_concat applies its left matrix first. The order matters: scaling after the turn
            // would skew the picture, and moving before it would swing the picture around the
            // page's origin.
            placement = fz_concat(placement, fz_rotate(float(angle)));
            placement =
                fz_concat(placement, fz_translate(geometry.box.x0 + points(left), geometry.box.y1 - points(bottom)));
            // The form is entered in the page's resources before the operators that name it are
            // written. The dictionary takes over the new reference, so nothing is left to release
            // here.
            pdf_dict_puts_drop(ctx, resourceCategory(ctx, page, PDF_NAME(XObject)), name.constData(),
                               pdf_new_indirect(ctx, document->pdf, form, 0));
        }))
        return false;
    // q and Q keep the matrix from affecting what is drawn later. The line break at the end is
    // needed because rewrite puts further operators, or EMC, directly behind.
    return state->appendToSelectedStream(*document,
                                         "q " + QByteArray(pdfMatrix(placement).text) + " cm /" + name + " Do Q\n");
}

// --- content streams and optional content -----------------------------------------

int PdfObject::newContentStream() {
    State::Document* document = state->selectedDocument();
    if (!document) return 0;
    fz_context* ctx = state->ctx;
    int page = 0;
    int stream = 0;
    if (!runMuPdf(ctx, "newContentStream", [&] {
            pdf_obj* pageObject = state->selectedPageObject(*document);
            page = pdf_to_num(ctx, pageObject);
            // The stream starts empty but already has its place in the drawing order; what is
            // drawn into it later stays below any stream added after it.
            stream = appendContentStream(ctx, document->pdf, document->stateStreams, pageObject, "", 0);
        }))
        return 0;
    std::vector<State::AddedStream>& streams = state->addedStreams[{state->selected, page}];
    streams.push_back({stream, 0, {}});
    // The number for selectContentStream, counted from 1 for each page. The new stream is not
    // selected by this.
    return int(streams.size());
}

void PdfObject::selectContentStream(int index) {
    State::Document* document = state->selectedDocument();
    if (!document || index < 0) return;
    const std::vector<State::AddedStream>* streams = state->streamsOfSelectedPage(*document);
    // 0 is accepted even when the page has no added streams; any other number outside the list
    // leaves the selection as it was.
    if (index == 0 || (streams && index <= int(streams->size()))) state->selectedStream = index;
}

int PdfObject::newOptionalContentGroup(const QString& name) {
    State::Document* document = state->selectedDocument();
    if (!document) return 0;
    const QByteArray utf8Name = name.toUtf8();
    fz_context* ctx = state->ctx;
    pdf_obj* group = nullptr;
    int number = 0;
    const bool ok = runMuPdf(ctx, "newOptionalContentGroup", [&] {
        // Also makes sure that the list of groups exists, which is looked up and appended to
        // below.
        pdf_obj* configuration = state->optionalContentConfiguration(document->pdf);
        group = pdf_add_new_dict(ctx, document->pdf, 2);
        pdf_dict_put(ctx, group, PDF_NAME(Type), PDF_NAME(OCG));
        pdf_dict_put_text_string(ctx, group, PDF_NAME(Name), utf8Name.constData());
        pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, document->pdf), PDF_NAME(Root));
        // A PDF reader recognises just the groups listed here. The entry under ON makes the group
        // visible at first, and the one under Order lets viewers show it in their list of layers.
        pdf_array_push(ctx, pdf_dict_getp(ctx, root, "OCProperties/OCGs"), group);
        pdf_array_push(ctx, arrayIn(ctx, configuration, PDF_NAME(ON)), group);
        pdf_array_push(ctx, arrayIn(ctx, configuration, PDF_NAME(Order)), group);
        number = pdf_to_num(ctx, group);
        forgetLayerStates(ctx, document->pdf);
    });
    pdf_drop_obj(ctx, group);
    if (!ok) return 0;
    const int id = ++state->lastId;
    // Callers get the id, not the object number, since equal object numbers occur in different
    // documents.
    state->groups[id] = {state->selected, number};
    return id;
}

void PdfObject::setContentStreamOptional(int group) {
    State::Document* document = state->selectedDocument();
    const auto found = state->groups.find(group);
    // The stream refers to the group by object number, so the two must lie in the same document.
    if (!document || found == state->groups.end() || found->second.document != state->selected) return;
    std::vector<State::AddedStream>* streams = state->streamsOfSelectedPage(*document);
    // Drawings made with stream 0 selected are not kept in addedStreams, so there is no body that
    // could be wrapped.
    if (state->selectedStream == 0 || !streams || state->selectedStream > int(streams->size())) {
        logPdfFailure("setContentStreamOptional", "Kein hinzugefügter Inhaltsstrom ausgewählt");
        return;
    }
    State::AddedStream& stream = (*streams)[state->selectedStream - 1];
    const int ocg = found->second.ocg;
    // Must be the same name that rewrite puts after /OC, or the marked content would refer to no
    // group.
    const QByteArray name = "OC" + QByteArray::number(ocg);
    fz_context* ctx = state->ctx;
    if (runMuPdf(ctx, "setContentStreamOptional", [&] {
            pdf_obj* page = state->selectedPageObject(*document);
            pdf_dict_puts_drop(ctx, resourceCategory(ctx, page, PDF_NAME(Properties)), name.constData(),
                               pdf_new_indirect(ctx, document->pdf, ocg, 0));
        })) {
        // Set after the resource entry exists, so the stream does not name a missing one. The
        // rewrite covers what was drawn so far, and later drawing into the stream lands in the
        // group too. A second call with another group replaces the first.
        stream.group = ocg;
        state->rewrite(*document, stream);
    }
}

void PdfObject::setOptionalContentGroupVisible(int group, bool visible) {
    const auto found = state->groups.find(group);
    if (found == state->groups.end()) return;
    // Works on the group's own document, selected or not. at() finds it because remove deletes the
    // groups of a removed document.
    pdf_document* pdf = state->documents.at(found->second.document).pdf;
    fz_context* ctx = state->ctx;
    pdf_obj* ocg = nullptr;
    runMuPdf(ctx, "setOptionalContentGroupVisible", [&] {
        pdf_obj* configuration = state->optionalContentConfiguration(pdf);
        ocg = pdf_new_indirect(ctx, pdf, found->second.ocg, 0);
        // Taken out of both lists before being added to one, so the group is not left on and off
        // at once and repeated calls add no duplicates.
        removeAll(ctx, arrayIn(ctx, configuration, PDF_NAME(ON)), ocg);
        removeAll(ctx, arrayIn(ctx, configuration, PDF_NAME(OFF)), ocg);
        pdf_array_push(ctx, arrayIn(ctx, configuration, visible ? PDF_NAME(ON) : PDF_NAME(OFF)), ocg);
        forgetLayerStates(ctx, pdf);
    });
    pdf_drop_obj(ctx, ocg);
}

// --- text and pictures ---------------------------------------------------------

QList<TextBlock> PdfObject::textBlocks(QList<QRectF>* imageBoxes) {
    State::Document* document = state->selectedDocument();
    if (!document) return {};
    fz_context* ctx = state->ctx;
    fz_stext_page* text = nullptr;
    fz_device* device = nullptr;
    fz_device* marker = nullptr;
    pdf_processor* processor = nullptr;
    const bool ok = runMuPdf(ctx, "textBlocks", [&] {
        pdf_obj* page = state->selectedPageObject(*document);
        const PageGeometry geometry = readPageGeometry(ctx, page);
        // The space of the text is the unrotated visible box in points, y downwards, as topLeft()
        // maps it. A page's rotation therefore does not change the positions found.
        text = fz_new_stext_page(ctx, fz_make_rect(0, 0, geometry.width(), geometry.height()));
        // Pictures are only referenced, not decoded. Characters beside the page
        // are left out by the text block reader, which looks at each character
        // once, instead of by MuPDF, which measures every glyph's outline first.
        const int withImages = imageBoxes ? FZ_STEXT_PRESERVE_IMAGES : 0;
        const fz_stext_options options = {FZ_STEXT_PRESERVE_WHITESPACE | withImages, 1};
        device = fz_new_stext_device(ctx, text, &options);
        marker = newInvisibleTextMarker(ctx, device, text);
        // Only the page's content, without annotations: what a letter keeps when
        // its pages are extracted. Hidden optional content is left out.
        processor = pdf_new_run_processor(ctx, marker, geometry.topLeft(), "View", nullptr, nullptr, nullptr);
        pdf_process_contents(ctx, processor, document->pdf, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources)),
                             pdf_dict_get(ctx, page, PDF_NAME(Contents)), nullptr);
        // The processor is closed before the device, as it may still pass on what it holds back.
        // The text page is complete once the device is closed as well.
        pdf_close_processor(ctx, processor);
        fz_close_device(ctx, device);
    });
    QList<TextBlock> blocks;
    // Reading builds Qt objects, so it happens outside runMuPdf, and while the text page still
    // exists.
    if (ok) blocks = readTextBlocks(text);
    if (ok && imageBoxes) {
        // Cleared just after a successful read; on failure the caller's list keeps its former
        // content.
        imageBoxes->clear();
        for (const fz_stext_block* block = text->first_block; block; block = block->next)
            if (block->type == FZ_STEXT_BLOCK_IMAGE)
                imageBoxes->append(QRectF(QPointF(millimetres(block->bbox.x0), millimetres(block->bbox.y0)),
                                          QPointF(millimetres(block->bbox.x1), millimetres(block->bbox.y1))));
    }
    // Released from the outside in: the processor draws into the marker, and the marker was made
    // for the device. Whatever was not created before an error is still null, which MuPDF's drop
    // functions accept.
    pdf_drop_processor(ctx, processor);
    fz_drop_device(ctx, marker);
    fz_drop_device(ctx, device);
    fz_drop_stext_page(ctx, text);
    return blocks;
}

double PdfObject::textWidth(const QString& text, double fontSize) {
    // The width in ems times the font size gives points: 2 ems at 12 points are 24 points, or
    // about 8.47 mm.
    return millimetres(float(helveticaEms(text) * fontSize));
}

QImage PdfObject::renderPage(int page, double dpi) {
    State::Document* document = state->selectedDocument();
    if (!document || dpi <= 0) return {};
    fz_context* ctx = state->ctx;
    fz_page* loaded = nullptr;
    fz_pixmap* pixmap = nullptr;
    const bool ok = runMuPdf(ctx, "renderPage", [&] {
        // The page counts from 1 and need not be the selected one. A number outside the document
        // makes MuPDF throw, which ends in a null image.
        loaded = fz_load_page(ctx, &document->pdf->super, page - 1);
        const fz_matrix scale = fz_scale(float(dpi / 72), float(dpi / 72));
        const fz_irect area = fz_round_rect(fz_transform_rect(fz_bound_page(ctx, loaded), scale));
        // Checked before the pixmap is allocated, and multiplied in 64 bits: 50000 × 50000 pixels
        // would already overflow an int. An A4 page at 96 dpi has 794 × 1123 pixels.
        if (qint64(area.x1 - area.x0) * (area.y1 - area.y0) > maximumRenderPixels)
            fz_throw(ctx, FZ_ERROR_GENERIC, "page too large to render at this resolution");
        // The 0 asks for no alpha, which leaves three components a pixel, as Format_RGB888 needs.
        pixmap = fz_new_pixmap_from_page(ctx, loaded, scale, fz_device_rgb(ctx), 0);
    });
    const QImage image = ok ? imageOf(ctx, pixmap, QImage::Format_RGB888) : QImage();
    fz_drop_pixmap(ctx, pixmap);
    fz_drop_page(ctx, loaded);
    return image;
}

QImage PdfObject::renderAreaGrey(int page, const QRectF& area, double dpi) {
    State::Document* document = state->selectedDocument();
    if (!document || dpi <= 0 || area.isEmpty()) return {};
    fz_context* ctx = state->ctx;
    fz_page* loaded = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;
    const bool ok = runMuPdf(ctx, "renderAreaGrey", [&] {
        loaded = fz_load_page(ctx, &document->pdf->super, page - 1);
        // The area is given in millimetres from the top-left corner of the page as shown, rotation
        // included, unlike the drawing methods, which measure in the unrotated box.
        const fz_matrix scale = fz_scale(float(dpi / 72), float(dpi / 72));
        const fz_rect box =
            fz_make_rect(points(area.left()), points(area.top()), points(area.right()), points(area.bottom()));
        const fz_irect pixels = fz_round_rect(fz_transform_rect(box, scale));
        if (qint64(pixels.x1 - pixels.x0) * (pixels.y1 - pixels.y0) > maximumRenderPixels)
            fz_throw(ctx, FZ_ERROR_GENERIC, "area too large to render at this resolution");
        // The pixmap remembers where its box lies on the scaled page, so the page can be run with
        // the plain scale and needs no shift: at 300 dpi an area starting at 10 mm begins at pixel
        // 118.
        pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_gray(ctx), pixels, nullptr, 0);
        // A new pixmap has undefined content; white stands for the paper wherever the page draws
        // nothing, also where the area reaches beyond the page.
        fz_clear_pixmap_with_value(ctx, pixmap, 255);
        device = fz_new_draw_device(ctx, fz_identity, pixmap);
        fz_run_page(ctx, loaded, device, scale, nullptr);
        // Closing finishes the drawing, so the samples may be copied from the pixmap afterwards.
        fz_close_device(ctx, device);
    });
    const QImage image = ok ? imageOf(ctx, pixmap, QImage::Format_Grayscale8) : QImage();
    fz_drop_device(ctx, device);
    fz_drop_pixmap(ctx, pixmap);
    fz_drop_page(ctx, loaded);
    return image;
}
