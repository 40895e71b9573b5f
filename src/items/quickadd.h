#pragma once
#include <QDialog>
#include <QList>
#include <QString>

class QLineEdit;
class QPushButton;

namespace hl {

class Ui;
class Value;
class WorkArea;
class Workspace;
struct State;

// The lookup lists that can be added to from the item screen.
enum class QuickAddList { Category, Subcategory, Manufacturer, Pattern, Location, Supplier, Seller };

// One member of the quick-add family.
struct QuickAddCase {
    QuickAddList list;
    QString program;       // quick_add_category, ...
    QString formObject;    // frmQuickAddCategory, ...
    QString table;         // the open table it appends to
    QString labelField;    // the `label` caption that names the list; empty: a fixed caption
    QString defaultWord;   // the caption word when the user's caption is empty, or the fixed caption
    QString nameField;
    int nameMax;           // characters the name box takes (never more than the field holds)
    QString premiumField;  // the second box ("BP:", "SP:"), empty when there is none
    QString premiumCaption;
    bool focusColours;     // the supplier and seller dialogs colour their boxes on focus
};

const QList<QuickAddCase>& quickAddCases();
const QuickAddCase& quickAddCase(QuickAddList list);

// "Quick Add " + the user's caption (trimmed) or the default word; the supplier and seller
// dialogs have fixed captions. `label` may be null (no caption table open).
QString quickAddCaption(const QuickAddCase& c, const WorkArea* label);

// The quick-add dialog. It appends a blank row to its table before it shows; its boxes
// write into that row as they are left. Save keeps the row as typed (the table stays on
// it); Cancel marks it deleted and puts the table on its first row. No close box: Save and
// Cancel are the only ways out.
class QuickAddDialog : public QDialog {
    Q_OBJECT
public:
    QuickAddDialog(Workspace& ws, const State& state, Ui& ui, QuickAddList list, QWidget* parent = nullptr);

    // Runs the dialog modally; true when the entry was saved, false on Cancel.
    static bool run(Workspace& ws, const State& state, Ui& ui, QuickAddList list, QWidget* parent = nullptr);

    const QuickAddCase& quickAddCase() const { return m_case; }
    qint64 newRow() const { return m_row; }
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* premiumBox() const { return m_premium; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool write(const QString& field, const Value& value, QLineEdit* box);
    bool writeName();
    bool writePremium();
    void save();
    void cancel();

    Workspace& m_ws;
    Ui& m_ui;
    const QuickAddCase& m_case;
    WorkArea& m_table;
    qint64 m_row = 0;
    bool m_settled = false;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_premium = nullptr;
};

} // namespace hl
