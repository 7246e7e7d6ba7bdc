// An answer of the service to an upload or a cancellation, of any content: the
// elements the client reads of it and the balance it shows.

#include "FuzzSupport.h"

#include "client/service/ServiceAnswer.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<ServiceAnswer> answer = ServiceAnswer::read(fuzzBytes(data, size));
    if (!answer) return 0;
    const double balance = balanceFromFund(answer->text("fund"));
    expect(balance == -1 || std::isfinite(balance), "the balance is a number or hidden");
    return 0;
}
