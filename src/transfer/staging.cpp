#include "transfer/staging.h"
#include <QDir>
#include <exception>
#include "platform/core/error.h"
#include "platform/table/workspace.h"
#include "tables/collection.h"
#include "tables/state.h"
#include "transfer/files.h"

namespace hl::transfer {

QString stagingFolder(const State& state) { return state.datafolder + QStringLiteral("transfer/"); }

QString makeStagingFolder(const State& state) {
    const QString folder = stagingFolder(state);
    makeFolder(folder);
    return folder;
}

StagingLock::StagingLock(const QString& stagingFolder)
    : m_lock(std::make_unique<QLockFile>(QDir(stagingFolder).filePath(kStagingLock))) {
    // A set of many pictures can take long; a lock left by a copy that ended without
    // giving it back on this desktop is taken over at once, one of another desktop after a day.
    m_lock->setStaleLockTime(24 * 60 * 60 * 1000);
    if (m_lock->tryLock(0)) return;
    qint64 pid = 0;
    QString host, program;
    m_lock->getLockInfo(&pid, &host, &program);
    if (m_lock->error() == QLockFile::LockFailedError)
        throw Error(QStringLiteral("Another copy of Heirloft (on the computer %1) is making or retrieving a transfer set in "
                                   "the folder %2 right now. Please wait until it has finished and try again.")
                        .arg(host.isEmpty() ? QStringLiteral("?") : host, QDir::toNativeSeparators(stagingFolder)));
    throw Error(QStringLiteral("The transfer set folder %1 cannot be used: its lock file cannot be written.")
                    .arg(QDir::toNativeSeparators(stagingFolder)));
}

StagingLock::~StagingLock() = default;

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
