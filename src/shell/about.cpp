#include "shell/about.h"
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "hl_version.h"
#include "shell/makerinfo.h"
#include "platform/forms/dialogparts.h"

namespace hl {

// Both names are trimmed before they are joined, so padded values such as "Ann  " and "Lee " give
// "Ann Lee". The joining space is added even when a name is empty.
AboutTexts AboutTexts::make(const MakerInfo& maker, const QString& firstname, const QString& lastname,
                            const QString& orgname, bool multi) {
    AboutTexts t;
    t.app_version = QString::fromLatin1(kProgramVersion);
    t.app_author = QStringLiteral("Heirloft Software Inc.");
    t.app_name = QStringLiteral("Heirloft Software for Vintari");
    t.app_address = maker.web;
    t.app_citystate = maker.cityState;
    t.app_tech = maker.infoMail;
    t.gcregname = firstname.trimmed() + QLatin1Char(' ') + lastname.trimmed();
    t.gcregcomp = orgname.trimmed();
    t.multi = multi;
    return t;
}

namespace {
// A read-only line edit lets the user select and copy the text. Several rows have no visible
// caption, so the accessible name is what tells a screen reader what the box holds.
QLineEdit* box(QWidget* parent, const char* name, const QString& text, const QString& accessible) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAccessibleName(accessible);
    e->setMinimumWidth(280);
    // Setting the text leaves the cursor at its end; moving it to 0 makes a text wider than the
    // box show its beginning.
    e->setCursorPosition(0);
    return e;
}
} // namespace

AboutBox::AboutBox(const AboutTexts& t, const QString& closePicture, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Heirloft"));
    setWindowFlags(kNoWindowControls);
    setModal(true);

    auto* title = new QLabel(t.app_name, this);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    title->setFont(f);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Developed By:"), box(this, "txtAuthor", t.app_author, QStringLiteral("Developed By:")));
    form->addRow(QString(), box(this, "txtName", t.app_name, QStringLiteral("Program")));
    form->addRow(QString(), box(this, "txtAddress", t.app_address, QStringLiteral("Web site")));
    form->addRow(QString(), box(this, "txtCityState", t.app_citystate, QStringLiteral("City and state")));
    form->addRow(QStringLiteral("Email:"), box(this, "txtTech", t.app_tech, QStringLiteral("Email:")));
    form->addRow(QString(), box(this, "txtRegName", t.gcregname, QStringLiteral("Registered to")));
    form->addRow(QString(), box(this, "txtRegComp", t.gcregcomp, QStringLiteral("Company")));
    form->addRow(QStringLiteral("Version:"), box(this, "txtVersion", t.app_version, QStringLiteral("Version:")));

    auto* multi = new QLabel(QStringLiteral("Multi-User enabled"), this);
    multi->setObjectName(QStringLiteral("lblMulti"));
    multi->setVisible(t.multi);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    if (QFileInfo(closePicture).isFile()) close->setIcon(QIcon(closePicture));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(multi);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(form);
    lay->addLayout(bottom);
}

} // namespace hl
