#pragma once
#include <QDialog>
#include <QWidget>
#include "items/recordbar.h"
#include "expenses/expenselog.h"

class QPushButton;

namespace hl {

class EditGrid;
class FormBinder;
class ScreenServices;

// Expense Entry `expense1`: one expense of the shared expense log at a time, every box bound
// to the current expense (written when left), the category and type pick lists, the record
// bar and "Browse". Boxes are named `txt` + their field, the long texts `edt` + their field,
// the pick lists `cbocategoryid` and `cboexpenstype`.
class ExpenseScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExpenseScreen(ScreenServices& services, QWidget* parent = nullptr);
    ~ExpenseScreen() override;

    ExpenseLog& log() { return m_log; }
    FormBinder& binder() const { return *m_binder; }
    RecordButtonBar* recordBar() const { return m_bar; }
    void showExpense();
    // "Browse": Browse Expenses, then the expense the grid left current.
    void browse();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void updateCommands();
    void run(RecordButtonBar::Role role);

    ScreenServices& m_s;
    ExpenseLog m_log;
    FormBinder* m_binder = nullptr;
    RecordButtonBar* m_bar = nullptr;
    QList<QWidget*> m_entries;
};

// `expgrid` ("Browse Expenses"): every expense in one grid, each cell editable in place;
// "Add" appends a blank expense and shows "Save", which writes to disk and shows "Add" again;
// "Close" (also Esc) closes.
class ExpenseGrid : public QDialog {
    Q_OBJECT
public:
    explicit ExpenseGrid(ExpenseLog& log, QWidget* parent = nullptr);
    EditGrid* grid() const { return m_grid; }
    void add();
    void save();

private:
    ExpenseLog& m_log;
    EditGrid* m_grid = nullptr;
    EditGrid* m_pane = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace hl
