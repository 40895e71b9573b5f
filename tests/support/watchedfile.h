#pragma once
#include <functional>
#include <memory>
#include "platform/table/tablefile.h"

namespace hl::test {

// A table file that runs `beforeWrite` before each write into the real file under it: a
// test puts a fault or a kill there.
class WatchedFile : public table::TableFile {
public:
    WatchedFile(std::unique_ptr<table::TableFile> real, std::function<void(const QString& path)> beforeWrite)
        : m_real(std::move(real)), m_beforeWrite(std::move(beforeWrite)) {
        m_path = m_real->path();
    }
    QByteArray read(qint64 o, qint64 n) override { return m_real->read(o, n); }
    bool readInto(qint64 o, char* out, qint64 n) override { return m_real->readInto(o, out, n); }
    void write(qint64 o, const char* data, qint64 n) override {
        m_beforeWrite(m_path);
        m_real->write(o, data, n);
    }
    qint64 size() override { return m_real->size(); }
    void truncate(qint64 n) override { m_real->truncate(n); }
    void sync() override { m_real->sync(); }
    void stamp(qint64* m, qint64* s) override { m_real->stamp(m, s); }
    bool lock(qint64 o, qint64 n, LockKind k) override { return m_real->lock(o, n, k); }
    void unlock(qint64 o, qint64 n) override { m_real->unlock(o, n); }

private:
    std::unique_ptr<table::TableFile> m_real;
    std::function<void(const QString& path)> m_beforeWrite;
};

} // namespace hl::test
