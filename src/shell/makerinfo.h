#pragma once
#include <QString>

namespace hl {

// The maker's addresses, shown in the about box and used by the web-site command and the
// error log's mail. They are settings of the installation: `heirloft.ini` in the program
// folder ([maker] web, citystate, infomail, supportmail) overrides the built-in values.
struct MakerInfo {
    QString web;
    QString cityState;
    QString infoMail;
    QString supportMail;

    static MakerInfo defaults();
    static MakerInfo load(const QString& programDir);
};

} // namespace hl
