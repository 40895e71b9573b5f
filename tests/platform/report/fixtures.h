/*
 * Gives report tests a temporary layouts folder to write JSON layouts into and a ReportWriter that
 * reads from it.
 */
#pragma once
#include <QFile>
#include <QString>
#include "platform/report/reportwriter.h"
#include "support/tempfolders.h"

namespace hl::test {

// A test's layouts folder with layouts written into it.
struct LayoutFolder {
    TempFolders tf;
    QString dir() const { return tf.root() + "/program/layouts"; }
    // The path goes through tf while dir() builds the same folder from the root, so the two must
    // stay alike.
    void write(const QString& name, const QByteArray& json) const {
        QFile f(tf.path("program/layouts/" + name + ".json"));
        f.open(QIODevice::WriteOnly);
        f.write(json);
    }
    report::ReportWriter writer(report::PrintHost* host = nullptr) const {
        report::ReportWriter w(host);
        w.setLayoutFolder(dir());
        return w;
    }
    QString pdf(const QString& name) const { return tf.path("out/" + name + ".pdf"); }
};

} // namespace hl::test
