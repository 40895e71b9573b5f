/*
 * Supplies the maker's addresses: load starts from the built-in values and passes each one as the
 * default of its own lookup in the ini file's maker group, so a missing file or key keeps its
 * built-in value while the other keys still apply.
 */
#include "shell/makerinfo.h"
#include <QDir>
#include <QSettings>

namespace hl {

MakerInfo MakerInfo::defaults() {
    return {QStringLiteral("https://www.heirloft.example"), QStringLiteral("Portland, Oregon"),
            QStringLiteral("info@heirloft.example"), QStringLiteral("support@heirloft.example")};
}

MakerInfo MakerInfo::load(const QString& programDir) {
    MakerInfo m = defaults();
    QSettings s(QDir(programDir).filePath(QStringLiteral("heirloft.ini")), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("maker"));
    m.web = s.value(QStringLiteral("web"), m.web).toString();
    m.cityState = s.value(QStringLiteral("citystate"), m.cityState).toString();
    m.infoMail = s.value(QStringLiteral("infomail"), m.infoMail).toString();
    m.supportMail = s.value(QStringLiteral("supportmail"), m.supportMail).toString();
    return m;
}

} // namespace hl
