#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace hl {
class Ui;
class Workspace;
struct State;
}

namespace hl::transfer {

// The staging folder `transfer/` directly under the data folder, where sets are put
// together and taken apart; made when it is missing.
QString stagingFolder(const State& state);
QString makeStagingFolder(const State& state);

// The lock file in the staging folder that keeps two copies of the program (two desktops
// on one shared data folder) from filling it at the same time. It is never part of a set.
inline const QString kStagingLock = QStringLiteral("staging.lock");

class StagingLock {
public:
    // Takes the lock; throws hl::Error with a clear message when another copy holds it.
    explicit StagingLock(const QString& stagingFolder);
    ~StagingLock();

private:
    std::unique_ptr<QLockFile> m_lock;
};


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
