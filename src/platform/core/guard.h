#pragma once
#include <QString>
#include <functional>

namespace hl {

// What reached the error trap: the error's text and where it happened.
struct TrappedError {
    int number = 0;          // the error's number (0 when the error carries none)
    QString message;         // the error's text
    QString program;         // the command or program that was running
    QString source;          // what it was doing, when known
};

using ErrorHandler = std::function<void(const TrappedError&)>;

// Every command run from a menu, a button or a timer goes through `guard`, so an
// unexpected error anywhere reaches one handler. C++ cannot go on with the statement
// after the failing one: the guard abandons the command that failed and returns to
// the event loop.
class ErrorTrap {
public:
    // The handler that errors reach; until one is installed the error's text goes to
    // the warning log.
    static void setHandler(ErrorHandler handler);
    static const ErrorHandler& handler();
    static void report(const TrappedError& e);

    // Runs `command`; an exception leaving it is reported under `program` and swallowed.
    // Returns false when the command was abandoned.
    static bool guard(const QString& program, const std::function<void()>& command);
};

// Wraps a slot so that it runs under the guard: connect(button, &QPushButton::clicked, guarded("cmdSave", [&]{...})).
template <typename F>
auto guarded(const QString& program, F f) {
    return [program, f](auto&&... args) {
        ErrorTrap::guard(program, [&] { f(std::forward<decltype(args)>(args)...); });
    };
}

} // namespace hl
