#pragma once
#include <QDate>
#include <QDialog>
#include <QList>
#include "platform/forms/datebox.h"

class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace hl {

class ScreenServices;

// `searchdisposed` ("Search"): a word or phrase looked for in the described fields of every
// sold row of the collection (no limit of the sale history applies), its hits listed in a
// read-only grid. Close answers the serial number of the hit last clicked (else the
// first), or 0 without hits.
class SoldSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit SoldSearchDialog(ScreenServices& services, QWidget* parent = nullptr);
    // Opens the dialog modally and answers the chosen serial number, or 0.
    static qint64 run(ScreenServices& services, QWidget* parent);

    qint64 chosenSerial() const;
    int hitCount() const { return int(m_hits.size()); }
    QLineEdit* searchBox() const { return m_box; }
    QTableView* grid() const { return m_grid; }
    QLabel* hint() const { return m_hint; }
    void search();

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    ScreenServices& m_services;
    QLineEdit* m_box;
    QLabel* m_hint;
    QTableView* m_grid;
    QStandardItemModel* m_model;
    QList<qint64> m_hits;
    int m_serialColumn = -1;
};

// `del_range` (form `frmDelRange`, "Delete Disposed Items"): every sold row whose sale date
// lies in the range entered is marked deleted.
class DeleteRangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeleteRangeDialog(ScreenServices& services, QWidget* parent = nullptr);

    DateBox* beginBox() const { return m_begin; }
    DateBox* endBox() const { return m_end; }
    // Continue: refuses an empty date (the dialog stays), else deletes the range and closes.
    void proceed();

protected:
    void changeEvent(QEvent* e) override;

private:
    void pick(DateBox* box);

    ScreenServices& m_services;
    DateBox* m_begin;
    DateBox* m_end;
};

} // namespace hl
