#pragma once
#include <QWidget>
#include <functional>
#include "items/itempage.h"
#include "items/reportcriteria.h"
#include "reports/conditions.h"
#include "reports/criteriarows.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace hl {

class ScreenServices;
class TabFrame;

namespace reports {

// Runs a command of a page under the error trap (the main window's run, which commits the
// focused control first).
using CommandRunner = std::function<void(const QString& name, const std::function<void()>& command)>;

// A page of criteria rows bound to one set of criteria values: the five lookup rows and
// a date row on the left, the order, the format and the page's own controls on the
// right. Showing it again (refresh) shows the shared values.
class CriteriaPage : public QWidget {
    Q_OBJECT
public:
    CriteriaPage(ReportPage page, ReportCriteria& criteria, ScreenServices& services, CommandRunner run,
                 QWidget* parent = nullptr);
    virtual void refresh();
    void showEvent(QShowEvent* event) override {
        refresh();
        QWidget::showEvent(event);
    }
    ReportCriteria& criteria() const { return m_c; }

protected:
    // Builds the lookup rows and the date row; answers the grid for further rows.
    QGridLayout* buildCriteria(QGroupBox* box);
    QComboBox* addPickList(QVBoxLayout* column, const char* captionName, const QString& caption,
                           const char* listName, const QStringList& items, QString* value);
    // A switch box bound to `value`, added to `line` (a column or a line of the page).
    QCheckBox* addSwitch(QBoxLayout* line, const char* name, const QString& text, bool* value);
    // "Print each item on a new page", bound to the shared `_newpage`.
    QCheckBox* addNewPageSwitch(QVBoxLayout* column);
    QPushButton* addPreview(QVBoxLayout* column, const QString& caption, const std::function<void()>& action);
    void place(QWidget* criteria, QWidget* report);

    ReportPage m_page;
    ReportCriteria& m_c;
    ScreenServices& m_services;
    CommandRunner m_run;
    QList<LookupRow*> m_lookups;
    QList<TextRow*> m_texts;
    DateRow* m_dates = nullptr;
    QList<std::pair<QComboBox*, QString*>> m_pickLists;
    QList<std::pair<QCheckBox*, bool*>> m_switches;
};

// "Item Reports" (`pgItemReports`).
class ItemReportsPage : public CriteriaPage {
    Q_OBJECT
public:
    ItemReportsPage(ItemScreen& screen, ScreenServices& services, QWidget* parent = nullptr);
    void preview();

private:
    ItemScreen& m_screen;
};

// "Sale Reports" (`pgSaleReports`).
class SaleReportsPage : public CriteriaPage {
    Q_OBJECT
public:
    SaleReportsPage(ItemScreen& screen, ScreenServices& services, QWidget* parent = nullptr);
    void preview();

private:
    ItemScreen& m_screen;
};

// "Item Labels" (`pgItemLabels`); the stand-alone label selection shows the same page on
// criteria values of its own.
class ItemLabelsPage : public CriteriaPage {
    Q_OBJECT
public:
    ItemLabelsPage(ReportCriteria& criteria, ScreenServices& services, CommandRunner run,
                   const QString& previewCaption, QWidget* parent = nullptr);
    void refresh() override;
    void preview();
    // Runs after each preview (the main window shows its item list again).
    std::function<void()> afterRun;
    QVBoxLayout* reportColumn() const { return m_column; }

private:
    QLineEdit* m_dealer = nullptr;
    QVBoxLayout* m_column = nullptr;
};

// The top tab "Item & Sale Reports / Item Labels" (`pgReports`) with its inner pages.
class ReportsPage : public ItemPage {
    Q_OBJECT
public:
    ReportsPage(ItemScreen& screen, ScreenServices& services, QWidget* parent = nullptr);
    TabFrame* pages() const { return m_pages; }
    void refresh() override;

private:
    void addPage(CriteriaPage* page, const QString& objectName, const QString& caption);
    TabFrame* m_pages;
};

} // namespace reports
} // namespace hl
