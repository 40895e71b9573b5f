#pragma once
#include "transfer/progress.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include "transfer/files.h"

namespace hl {
class Ui;
class Workspace;
struct State;
}

namespace hl::transfer {

struct ZipEntry;

// The most a set may unpack to; a zip that says more is refused before anything is written.
inline constexpr qint64 kMaxSetBytes = qint64(32) << 30;

// Why a member of a zip may not be unpacked, or empty when it may: its path leaves the
// staging folder (absolute, a drive, `..`), it is a link, or it is no member of a set's
// layout. `name` is answered as the staging folder's own spelling of the member.
QString refusalOf(const ZipEntry& entry, QString* name);

// What the retrieval ended with.
enum class Retrieved { Done, VersionMismatch, Refused, Failed };

// Takes a transfer set zip made on another computer (or this one) into this data folder.
class SetRetriever {
public:
    SetRetriever(Workspace& ws, State& state, Ui& ui, Progress& progress)
        : m_ws(ws), m_state(state), m_ui(ui), m_progress(progress) {}

    // The steps of "Retrieve Set" on the zip at `zipPath`. The collection that was open is
    // open again afterwards, whatever happened.
    Retrieved retrieve(const QString& zipPath);

    // Where the safety copy of the last retrieval went (empty when none was made).
    QString safetyCopy() const { return m_safety; }

    void setNoteScale(int msPerSecond) { m_noteScale = msPerSecond; }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // The most a set may unpack to (kMaxSetBytes unless a caller wants less).
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }

private:
    struct Header {
        QString appraisal, desc, pict, ver;
    };
    void note(const QString& text, int seconds);
    void unzip(const QString& zipPath, const QString& staging);
    Header readHeader(const QString& staging, const QString& zipPath);
    void checkTables(const QString& staging, bool newCollection, const QString& zipPath);
    QString makeSafetyCopy(const QString& collectionFolder);
    void pictures(const Header& header, const QString& staging, bool existed, FileSwap& swap,
                  const QString& collectionFolder);
    void addToCollectionsList(const Header& header);

    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
    Progress& m_progress;
    int m_noteScale = 1000;
    qint64 m_maxBytes = kMaxSetBytes;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
    QString m_safety;
    QStringList m_relinkProblems;
};

} // namespace hl::transfer
