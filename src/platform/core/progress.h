#pragma once
#include <QString>

namespace hl {

// How long work tells how far it has come: copying many files, writing or reading a zip,
// writing a workbook. Screens pass a progress window; tests pass a recorder and read what
// the work reported; work that nobody watches passes NoProgress.
class Progress {
public:
    virtual ~Progress() = default;
    // A new piece of work of `total` steps (rows, bytes or files) under a caption.
    virtual void begin(const QString& caption, qint64 total) = 0;
    virtual void advance(qint64 done) = 0;
    virtual void end() = 0;
};

// One piece of work on a Progress: begun here and ended when it goes out of scope, so a
// piece cut short by an error ends too (its window closes before the error is told).
class ProgressPiece {
public:
    ProgressPiece(Progress& progress, const QString& caption, qint64 total) : m_progress(progress) {
        m_progress.begin(caption, total);
    }
    ~ProgressPiece() { m_progress.end(); }
    ProgressPiece(const ProgressPiece&) = delete;
    ProgressPiece& operator=(const ProgressPiece&) = delete;

private:
    Progress& m_progress;
};

class NoProgress : public Progress {
public:
    void begin(const QString&, qint64) override {}
    void advance(qint64) override {}
    void end() override {}
};

} // namespace hl
