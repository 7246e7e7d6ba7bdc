// A PDF intake job taken apart the way the letter splitter does it, without a
// database: the job is opened, its pages are made upright A4 and their address
// areas and regions read, letters are cut out of the pages (with an attachment
// merged in), saved and opened again, and the address area of the error report
// is rendered.

#include "FuzzSupport.h"

#include "client/intake/PageNormalisation.h"
#include "client/pdf/PdfObject.h"
#include "client/recognition/AddressAreaPicture.h"
#include "client/recognition/AddressPattern.h"
#include "client/recognition/CountryList.h"
#include "client/recognition/ReadAddressArea.h"
#include "client/recognition/RegionDetection.h"
#include "common/ProviderConfig.h"

#include <algorithm>

namespace {

// Enough pages for letters of one and of several pages; further pages only cost time.
constexpr int pagesRead = 4;

// The installation's address pattern and country list, as shipped in res/.
struct Installation {
    AddressPattern addressPattern{ProviderConfig::load(VELMORA_SOURCE_DIR "/res/global.ini").addressPattern};
    QStringList countryList = [] {
        EnsureCountryList(VELMORA_SOURCE_DIR "/", scratchFolder());
        return loadedCountryList();
    }();
};

const Installation& installation() {
    static const Installation shipped;
    return shipped;
}

// The region of a page's address, as the splitter decides whether a letter starts there.
int regionOfPage(PdfObject& pdf, int page) {
    NormalizePagesToA4(pdf, page);
    const PageLines lines = ReadAddressArea(pdf, page);
    expect(!lines.addressLines.isEmpty() && !lines.pageTextLines.isEmpty(),
           "a page gives at least one address line and one text line");
    const qsizetype n = lines.addressLines.size();
    return DetectRegion(installation().countryList, lines.addressLines.last(),
                        n > 1 ? lines.addressLines[n - 2] : QString(), installation().addressPattern);
}

// Takes the pages out as a letter, merges the attachment into it, saves it and
// opens the saved letter again; the job stays selected.
void storeLetter(PdfObject& pdf, const QString& pages, const QByteArray* attachment) {
    const int job = pdf.selectedDocument();
    if (!pdf.extractPageRanges(pages)) return;
    if (attachment) {
        const int letter = pdf.selectedDocument();
        if (pdf.loadFromMemory(*attachment)) {
            NormalizePagesToA4(pdf, 0);
            const int attached = pdf.selectedDocument();
            pdf.selectDocument(letter);
            pdf.mergeDocument(attached);
        }
    }
    const int pageCount = pdf.pageCount();
    const QByteArray saved = pdf.saveToMemory();
    pdf.removeDocument(pdf.selectedDocument());
    pdf.selectDocument(job);
    if (saved.isEmpty()) return;
    PdfObject stored;
    expect(stored.loadFromMemory(saved) && stored.pageCount() == pageCount, "a saved letter opens with its pages");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    PdfObject pdf;
    if (!pdf.loadFromMemory(bytes)) return 0;
    pdf.decrypt();
    pdf.setInformation(QStringLiteral("Velmora"), QStringLiteral("Velmora"));
    const bool shortJob = pdf.pageCount() <= pagesRead;

    // A letter starts at page 1 and at every later page with an address.
    QString letterPages = QStringLiteral("1");
    regionOfPage(pdf, 1);
    bool firstLetter = true;
    for (int page = 2; page <= std::min(pdf.pageCount(), pagesRead); ++page) {
        if (regionOfPage(pdf, page) == region::noAddress) {
            letterPages += u',' + QString::number(page);
            continue;
        }
        storeLetter(pdf, letterPages, firstLetter && shortJob ? &bytes : nullptr);
        firstLetter = false;
        letterPages = QString::number(page);
    }
    storeLetter(pdf, letterPages, nullptr);

    // The whole job as one letter, as the last letter of a run is stored.
    if (shortJob) {
        NormalizePagesToA4(pdf, 0);
        const QByteArray whole = pdf.saveToMemory();
        PdfObject stored;
        if (!whole.isEmpty()) expect(stored.loadFromMemory(whole), "a saved job opens again");
    }

    // The picture of the address area that goes with an error report.
    pdf.selectPage(1);
    RenderAddressArea(pdf, 96, addressAreaKind::window);
    return 0;
}
