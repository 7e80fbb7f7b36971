#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace skyrell {

// Thrown to end a handler without any report.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

// Where errors that no handler caught are reported: one place for the whole
// program, set once the dialogs exist.
namespace ErrorReport {

void setReporter(std::function<void(const QString &message)> reporter);

// Reports the exception being handled; a SilentAbort shows nothing.
void reportCurrentException();
// Reports an error that was not thrown.
void report(const QString &message);

// Runs a handler so that nothing it throws unwinds into the event loop.
template <typename F>
void guard(F &&handler)
{
    try {
        std::forward<F>(handler)();
    } catch (...) {
        reportCurrentException();
    }
}

} // namespace ErrorReport

} // namespace skyrell
