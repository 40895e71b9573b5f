#pragma once
#include <QString>
#include <QStringList>
#include <QList>
#include "platform/core/progress.h"

namespace hl::test {

// A progress that keeps what the work told it: each piece's caption and total, every step,
// and whether each piece was ended.
class RecordingProgress : public Progress {
public:
    struct Piece {
        QString caption;
        qint64 total = 0;
        QList<qint64> steps;
        bool ended = false;
    };
    QList<Piece> pieces;

    void begin(const QString& caption, qint64 total) override { pieces.append({caption, total, {}, false}); }
    void advance(qint64 done) override {
        if (!pieces.isEmpty()) pieces.last().steps.append(done);
    }
    void end() override {
        if (!pieces.isEmpty()) pieces.last().ended = true;
    }
};

} // namespace hl::test
