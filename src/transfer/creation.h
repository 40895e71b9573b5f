#pragma once
#include "transfer/progress.h"
#include <QDate>
#include <QString>
#include <QStringList>

namespace hl {
class Desktop;
class Ui;
class Workspace;
struct State;
}

namespace hl::transfer {

// The name of a set's zip file: the collection's name, "-Appraisal-Transfer-Set-", then
// month, day and four-digit year without leading zeros, then ".zip".
QString setFileName(const QString& collection, const QDate& day);

// The placeholder the create screen shows while no folder is chosen.
inline const QString kNoZipFolder = QStringLiteral("Select the folder to store the transfer set zip file in");

// The open collection's picture folder: the trimmed `img_loc` of its `config` row.
QString pictureFolder(Workspace& ws);

// Makes a transfer set of the open collection. Every table is closed while the set is put
// together in the staging folder and zipped into the chosen folder, and the collection is
// open again afterwards, whatever happened.
class SetMaker {
public:
    SetMaker(Workspace& ws, State& state, Ui& ui, Desktop& desktop, Progress& progress)
        : m_ws(ws), m_state(state), m_ui(ui), m_desktop(desktop), m_progress(progress) {}

    // The steps of "Create Set": answers the zip file's path, or empty when the set could
    // not be made (the user was told why; no part of a zip is left). `pictLoc` is the
    // picture folder as it stood when the screen opened.
    QString make(const QString& zipFolder, bool includeImages, const QString& pictLoc,
                 const QDate& today = QDate::currentDate());

    // Status notes last this long (ms per second of the note's time-out); 1000 unless a
    // caller wants them shorter.
    void setNoteScale(int msPerSecond) { m_noteScale = msPerSecond; }

private:
    void note(const QString& text, int seconds);
    void writeHeader(const QString& collectionFolder, qint64 objects, const QString& desc, const QString& pictLoc,
                     const QDate& today);
    void copyShared(const QString& staging);
    void copyCollection(const QString& collectionFolder, const QString& staging);
    void copyPictures(const QString& pictLoc, const QString& staging);

    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
    Desktop& m_desktop;
    Progress& m_progress;
    int m_noteScale = 1000;
};

} // namespace hl::transfer
