#pragma once
#include <QString>

namespace hl::transfer {

// How long work shows how far it has come: copying many files, writing or reading a zip.
// The screens show a progress window; tests and benchmarks pass NoProgress.
class Progress {
public:
    virtual ~Progress() = default;
    // A new piece of work of `total` steps (bytes or files) under a caption.
    virtual void begin(const QString& caption, qint64 total) = 0;
    virtual void advance(qint64 done) = 0;
    virtual void end() = 0;
};

class NoProgress : public Progress {
public:
    void begin(const QString&, qint64) override {}
    void advance(qint64) override {}
    void end() override {}
};

} // namespace hl::transfer
