// The CUPS backend of Velmora's virtual printers (device URI scheme "velmora").
//
//   velmora                                        lists the scheme for CUPS
//   velmora job-id user title copies options [file]  writes one job
//
// CUPS runs it as root when it is installed with mode 0700, owned by root;
// messages for the CUPS error log go to standard error.
#include "printers/BackendError.h"
#include "printers/DeviceUri.h"
#include "printers/JobDelivery.h"

#include <cups/backend.h>

#include <fcntl.h>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

PrintJob jobFromArguments(int argc, char* argv[]) {
    PrintJob job;
    const std::string_view id = argv[1];
    if (std::from_chars(id.data(), id.data() + id.size(), job.id).ec != std::errc())
        throw BackendError(CUPS_BACKEND_FAILED, "Invalid job id \"" + std::string(id) + "\"");
    job.user = argv[2];
    job.title = argv[3];
    if (argc == 7) {
        job.input = ::open(argv[6], O_RDONLY | O_CLOEXEC);
        if (job.input < 0) throw BackendError::fromErrno(std::string("Cannot open the print data ") + argv[6], errno);
    }
    return job;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 1) {
        std::puts("direct velmora \"Unknown\" \"Velmora virtual printer\"");
        return CUPS_BACKEND_OK;
    }
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return CUPS_BACKEND_FAILED;
    }
    // A file size limit must surface as a write error, not end the backend half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const char* uri = std::getenv("DEVICE_URI");
        const std::string path = deliverJob(DeviceUri::parse(uri ? uri : argv[0]), jobFromArguments(argc, argv));
        std::fprintf(stderr, "INFO: Job written to %s\n", path.c_str());
        return CUPS_BACKEND_OK;
    } catch (const BackendError& error) {
        std::fprintf(stderr, "ERROR: %s\n", error.what());
        return error.exitCode;
    }
}
