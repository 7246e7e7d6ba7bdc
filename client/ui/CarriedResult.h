#pragma once

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// The result of a call made on one thread, or the exception it threw, carried
// to the thread that waits for it: an exception must not leave a thread or a
// Qt slot, so it is caught there and thrown again where the result is taken.
template <typename Result>
class CarriedResult {
public:
    template <typename Call>
    void run(Call&& call) noexcept {
        try {
            if constexpr (std::is_void_v<Result>) {
                call();
                value.emplace();
            } else {
                value.emplace(call());
            }
        } catch (...) {
            error = std::current_exception();
        }
    }

    // The result of run(); throws its exception again.
    Result take() {
        if (error) std::rethrow_exception(error);
        if constexpr (!std::is_void_v<Result>) return std::move(*value);
    }

private:
    std::optional<std::conditional_t<std::is_void_v<Result>, std::monostate, Result>> value;
    std::exception_ptr error;
};
