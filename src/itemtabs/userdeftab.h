#pragma once
#include <QList>
#include "items/pagehelpers.h"

class QLabel;
class QPlainTextEdit;

namespace hl {

class ItemHeader;

// "User Defined Fields" (`pgUserDef`): the ten user-defined long texts of the current item
// under the user's captions, each opening the large editor on a double click.
class UserDefTab : public ToolPage {
    Q_OBJECT
public:
    UserDefTab(ItemScreen* screen, ScreenServices& services, QWidget* parent = nullptr);

    void refresh() override;
    void activated() override { refresh(); }

    QPlainTextEdit* edit(int n) const { return m_edits[n - 1]; }
    QLabel* caption(int n) const { return m_captions[n - 1]; }
    ItemHeader* header() const { return m_header; }

    // The double click of box n: the large editor on "vaultix.userdefNN".
    void openEditor(int n);

private:
    ItemHeader* m_header = nullptr;
    QList<QPlainTextEdit*> m_edits;
    QList<QLabel*> m_captions;
};

} // namespace hl
