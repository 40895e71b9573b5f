#pragma once
#include "items/pagehelpers.h"

class QLineEdit;
class QPlainTextEdit;

namespace hl {

class ItemHeader;

// "Appraisal Restore Information" (`pgAppraisalRestore`): the appraisal and restoration
// records of the current item.
class AppraisalTab : public ToolPage {
    Q_OBJECT
public:
    AppraisalTab(ItemScreen* screen, ScreenServices& services, QWidget* parent = nullptr);

    void refresh() override;
    void activated() override { refresh(); }

    ItemHeader* header() const { return m_header; }

private:
    void build();
    QString storedPhone() const;
    void writePhone();  // throws Error when the item refuses it

    ItemHeader* m_header = nullptr;
    QLineEdit* m_phone = nullptr;
};

// The toolkit's memo window: one long-text field of the current row, edited in place in a
// larger window; what is typed is in the field when the window closes.
void editMemoWindow(ItemScreen* screen, const QString& field, const QString& title, QWidget* parent);

} // namespace hl
