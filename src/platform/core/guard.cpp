/*
 * Runs commands so that an exception leaving one turns into a TrappedError and a false result
 * instead of unwinding further. The handler and the flag saying it is running are function-local
 * statics that all calls share, and without a handler the error goes to the warning log.
 */
#include "platform/core/guard.h"
#include "platform/core/error.h"
#include <QDebug>
#include <exception>

namespace hl {
namespace {
ErrorHandler& handlerSlot() {
    static ErrorHandler h;
    return h;
}
bool& inHandler() {
    static bool b = false;
    return b;
}
} // namespace

void ErrorTrap::setHandler(ErrorHandler handler) { handlerSlot() = std::move(handler); }
const ErrorHandler& ErrorTrap::handler() { return handlerSlot(); }

void ErrorTrap::report(const TrappedError& e) {
    // An error raised while the handler itself runs must not loop back into it.
    if (inHandler() || !handlerSlot()) {
        qWarning().noquote() << "Error in" << e.program << ":" << e.message;
        return;
    }
    // Both catch blocks below swallow what the handler throws, so the flag is cleared on every
    // path and later errors reach the handler again.
    inHandler() = true;
    try {
        handlerSlot()(e);
    } catch (const std::exception& inner) {
        qWarning().noquote() << "Error while handling an error:" << inner.what();
    } catch (...) {
        qWarning().noquote() << "Unknown error while handling an error";
    }
    inHandler() = false;
}

bool ErrorTrap::guard(const QString& program, const std::function<void()>& command) {
    try {
        command();
        // Error comes before its base std::exception, so its message stays the original QString
        // instead of passing through what() and the local 8-bit encoding.
        return true;
    } catch (const Error& e) {
        report({0, e.message(), program, {}});
    } catch (const std::exception& e) {
        report({0, QString::fromLocal8Bit(e.what()), program, {}});
    } catch (...) {
        report({0, QStringLiteral("Unknown error"), program, {}});
    }
    return false;
}

} // namespace hl
