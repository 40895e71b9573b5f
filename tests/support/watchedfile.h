#pragma once
#include <functional>
#include <memory>
#include "platform/table/tablefile.h"

namespace hl::test {

// A table file that runs `beforeWrite` before each write into the real file under it (its
// path, the offset and the size of the write) and `beforeLock` before each lock asked for:
// a test puts a fault or a kill there, or records what the engine did.
class WatchedFile : public table::TableFile {
public:
    using WriteHook = std::function<void(const QString& path, qint64 offset, qint64 size)>;
    using LockHook = std::function<void(qint64 offset, LockKind kind)>;
    WatchedFile(std::unique_ptr<table::TableFile> real, WriteHook beforeWrite, LockHook beforeLock = {})
        : m_real(std::move(real)), m_beforeWrite(std::move(beforeWrite)), m_beforeLock(std::move(beforeLock)) {
        m_path = m_real->path();
    }
    QByteArray read(qint64 o, qint64 n) override { return m_real->read(o, n); }
    bool readInto(qint64 o, char* out, qint64 n) override { return m_real->readInto(o, out, n); }
    void write(qint64 o, const char* data, qint64 n) override {
        if (m_beforeWrite) m_beforeWrite(m_path, o, n);
        m_real->write(o, data, n);
    }
    qint64 size() override { return m_real->size(); }
    void truncate(qint64 n) override { m_real->truncate(n); }
    void sync() override { m_real->sync(); }
    void stamp(qint64* m, qint64* s) override { m_real->stamp(m, s); }
    bool lock(qint64 o, qint64 n, LockKind k) override {
        if (m_beforeLock) m_beforeLock(o, k);
        return m_real->lock(o, n, k);
    }
    void unlock(qint64 o, qint64 n) override { m_real->unlock(o, n); }

private:
    std::unique_ptr<table::TableFile> m_real;
    WriteHook m_beforeWrite;
    LockHook m_beforeLock;
};

} // namespace hl::test
