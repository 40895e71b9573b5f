#pragma once
#include <QString>
#include "tables/datafolder.h"

namespace hl {
class Ui;
class Workspace;
struct State;
}

namespace hl::transfer {

// Reopens the collection when it goes out of scope, however the work between ended.
class ReopenAtEnd {
public:
    ReopenAtEnd(Workspace& ws, State& state, Ui& ui) : m_ws(ws), m_state(state), m_ui(ui) {}
    ~ReopenAtEnd() noexcept(false);
    ReopenAtEnd(const ReopenAtEnd&) = delete;
    ReopenAtEnd& operator=(const ReopenAtEnd&) = delete;

private:
    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
};

} // namespace hl::transfer
