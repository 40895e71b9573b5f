#pragma once
#include <QWidget>
#include "items/recordcommands.h"

namespace hl {

class FormBinder;
class ScreenServices;
class RecordButtonBar;

// The small maintenance screens of the expense lists, which no menu entry opens:
// `expcat` ("Expense Category Maintenance": "Category ID", "Description") and `exptype`
// ("Expense Type Maintanance": "Expense Type:", "Description:"). One row at a time with the
// record bar; the window selects its table when it loads and whenever it gets the focus.
class ExpenseListScreen : public QWidget {
    Q_OBJECT
public:
    enum class List { Categories, Types };
    ExpenseListScreen(ScreenServices& services, List list, QWidget* parent = nullptr);
    ~ExpenseListScreen() override;
    RecordButtonBar* recordBar() const { return m_bar; }

protected:
    bool event(QEvent* e) override;

private:
    void showRow();
    ScreenServices& m_s;
    QString m_table;
    RecordCommands m_records;
    FormBinder* m_binder = nullptr;
    RecordButtonBar* m_bar = nullptr;
    QList<QWidget*> m_entries;
};

} // namespace hl
