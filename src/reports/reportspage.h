#pragma once
#include <QWidget>
#include "items/itempage.h"
#include "reports/criteriarows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace hl {

class ScreenServices;
class TabFrame;

namespace reports {

// A page of the reports tab: shows the shared criteria values again when its tab becomes
// active.
class CriteriaPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void refresh() = 0;
};

// The inner tab "Item Reports" (`pgItemReports`): the item criteria, the order, the report
// format and "Preview Item Report".
class ItemReportsPage : public CriteriaPage {
    Q_OBJECT
public:
    ItemReportsPage(ItemScreen& screen, ScreenServices& services, QWidget* parent = nullptr);
    void refresh() override;
    // "Preview Item Report".
    void preview();

private:
    void build();
    void loadFormats();

    ItemScreen& m_screen;
    ScreenServices& m_services;
    QList<LookupRow*> m_lookups;
    DateRow* m_dates = nullptr;
    QComboBox* m_order = nullptr;
    QComboBox* m_format = nullptr;
    QCheckBox* m_newPage = nullptr;
    QCheckBox* m_allQty = nullptr;
    QPushButton* m_preview = nullptr;
};

// The top tab "Item & Sale Reports / Item Labels" (`pgReports`) with its inner pages.
class ReportsPage : public ItemPage {
    Q_OBJECT
public:
    ReportsPage(ItemScreen& screen, ScreenServices& services, QWidget* parent = nullptr);
    TabFrame* pages() const { return m_pages; }
    // Adds an inner page (Sale Reports, Item Labels) behind the ones there.
    void addPage(CriteriaPage* page, const QString& objectName, const QString& caption);
    void refresh() override;

private:
    TabFrame* m_pages;
};

// A label that opens a help topic when clicked ("Help me with this screen").
QLabel* helpLink(const QString& objectName, const QString& text, int topic, ScreenServices& services,
                 QWidget* parent);

} // namespace reports
} // namespace hl
