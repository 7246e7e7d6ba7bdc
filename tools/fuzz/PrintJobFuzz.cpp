// What a print job brings along before Ghostscript converts it: the queue's
// device URI and the job title that the printer backend turns into the job
// file's name, and that name as the client's intake and printsmith read it
// back (the title shown, the PDF name proposed). Ghostscript reads the
// PostScript itself; the client parses nothing of it.

#include "FuzzSupport.h"

#include "client/intake/JobNames.h"
#include "printers/BackendError.h"
#include "printers/DeviceUri.h"
#include "printers/FileNameTitle.h"
#include "printers/JobPrefix.h"
#include "printsmith/ProposedName.h"

#include <QFile>
#include <QStringDecoder>

#include <string>
#include <string_view>

namespace {

// Room for the title in a file name of 255 bytes beside the prefix and ".ps".
constexpr std::size_t titleBytes = 255 - 15 - 3;

void readDeviceUri(std::string_view uri) {
    try {
        const DeviceUri parsed = DeviceUri::parse(uri);
        expect(parsed.spoolRoot.starts_with('/'), "the spool root is absolute");
        expect(!parsed.providerId.empty() && parsed.providerId.find('/') == std::string::npos,
               "the provider id is one folder name");
    } catch (const BackendError&) {
        // A URI of another form stops the queue: a setup fault, reported to CUPS.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    readDeviceUri(input);

    const std::string title = fileNameTitle(input, titleBytes);
    expect(!title.empty() && title.size() <= titleBytes, "the title fits into a file name");
    expect(title.find('/') == std::string::npos, "the title names no other folder");
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString titleText = utf8(QByteArrayView(title.data(), qsizetype(title.size())));
    expect(!utf8.hasError(), "the title is valid UTF-8");

    const unsigned sequence = size > 0 ? data[0] : 0;
    const std::string fileName = jobPrefix(1765700000, sequence) + title + ".ps";
    const QString jobFile = "/spool/client/ps/" + QFile::decodeName(QByteArray::fromStdString(fileName));
    const JobNames names = JobNames::forJobFile(jobFile);
    expect(names.isPostScript, "a job file of the backend is a print job");
    expect(names.displayName == titleText, "the intake shows the title the backend was given");
    expect(names.longForm().size() <= 53 && names.shortForm().size() <= 33, "the shortened names fit");

    const QString proposed = proposedPdfName(QFile::decodeName(QByteArray::fromStdString(fileName)));
    expect(proposed.endsWith(QStringLiteral(".pdf")) && !proposed.contains(u'/'), "a PDF name without folder");
    return 0;
}
