#include "transfer/staging.h"
#include <QDir>
#include <exception>
#include "platform/core/error.h"
#include "platform/table/workspace.h"
#include "tables/collection.h"
#include "tables/state.h"

namespace hl::transfer {

ReopenAtEnd::~ReopenAtEnd() noexcept(false) {
    // While an error is on its way out, a second one from reopening must not end the program.
    if (std::uncaught_exceptions() > 0) {
        try {
            reopenCollection(m_ws, m_state, m_ui);
        } catch (...) {
        }
        return;
    }
    reopenCollection(m_ws, m_state, m_ui);
}

} // namespace hl::transfer
