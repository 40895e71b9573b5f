#pragma once
#include <QDialog>
#include <QString>

namespace hl {

struct MakerInfo;

// The about box's texts, made just before it opens.
struct AboutTexts {
    QString app_version;
    QString app_author;
    QString app_name;
    QString app_address;
    QString app_citystate;
    QString app_tech;
    QString gcregname;
    QString gcregcomp;
    bool multi = false;

    // The program's own texts with the maker's settings and the owner from `company`.
    static AboutTexts make(const MakerInfo& maker, const QString& firstname, const QString& lastname,
                           const QString& orgname, bool multi);
};

// `about` (form object `frmAbout`): modal, centred, no control box; Close or Esc closes.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(const AboutTexts& texts, const QString& closePicture, QWidget* parent = nullptr);
};

} // namespace hl
