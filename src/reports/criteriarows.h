#pragma once
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace hl {

class Workspace;
struct State;

namespace reports {

// A criteria row over a lookup list: the caption above the list, the switch box that
// takes every entry, and the list. The controls are bound to one switch value and one
// choice value of the shared criteria: the switch set disables the list and empties the
// choice; cleared, it enables the list and puts the focus in it. The list shows the
// table's rows in its current order (the name column, with further columns beside it
// where given); its value is the name column of the picked row. A row without a table
// is a text box of its own (the sale code): the same switch, the typed text as choice.
class LookupRow : public QObject {
    Q_OBJECT
public:
    struct Names {
        const char* caption;
        const char* check;
        const char* list;
    };
    struct Source {
        QString table;
        QString nameField;
        QStringList descFields;  // further columns shown beside the name
        bool typing = false;     // the box also takes typing
        QString orderTag;        // the rows in this order; empty: the table's current order
    };
    LookupRow(QWidget* parent, const Names& names, const Source& source, bool* all, QString* value);

    QLabel* caption() const { return m_caption; }
    QCheckBox* check() const { return m_check; }
    QComboBox* list() const { return m_list; }

    void setCaptions(const QString& caption, const QString& checkText);
    // Fills the list from its table (deleted rows left out, the table not moved).
    void loadList(Workspace& ws);
    // Shows the shared values; the enabled state follows the switch only when `enable`.
    void show(bool enable);

private:
    void switched(bool all);
    void picked();

    QLabel* m_caption;
    QCheckBox* m_check;
    QComboBox* m_list;
    Source m_source;
    bool* m_all;
    QString* m_value;
};

// A criteria row over a typed text (the sale code): the caption, the switch box and a
// text box of a few characters, with the switch rules of a lookup row.
class TextRow : public QObject {
    Q_OBJECT
public:
    TextRow(QWidget* parent, const LookupRow::Names& names, int maxLength, bool* all, QString* value);
    QLabel* caption() const { return m_caption; }
    QCheckBox* check() const { return m_check; }
    QLineEdit* box() const { return m_box; }
    void setCaptions(const QString& caption, const QString& checkText);
    void show(bool enable);

private:
    QLabel* m_caption;
    QCheckBox* m_check;
    QLineEdit* m_box;
    bool* m_all;
    QString* m_value;
};

// A criteria row over a date range: the switch box, the start date box, "through", the
// end date box and a calendar button for each box. The switch set disables the boxes and
// the buttons and empties both dates; cleared, it enables them and puts the focus in the
// start date box (filling both with today when the row asks so).
class DateRow : public QObject {
    Q_OBJECT
public:
    struct Names {
        const char* check;
        const char* from;
        const char* through;
        const char* to;
        const char* pickFrom;
        const char* pickTo;
    };
    using Picker = std::function<QDate(QWidget* parent)>;
    DateRow(QWidget* parent, const Names& names, bool* all, QDate* from, QDate* to, Picker picker,
            bool todayOnClear = false);

    QCheckBox* check() const { return m_check; }
    QLineEdit* fromBox() const { return m_from; }
    QLineEdit* toBox() const { return m_to; }
    QLabel* through() const { return m_through; }
    QPushButton* pickFromButton() const { return m_pickFrom; }
    QPushButton* pickToButton() const { return m_pickTo; }

    void setCaption(const QString& checkText);
    void show(bool enable);

private:
    void switched(bool all);
    void setEnabled(bool on);

    QCheckBox* m_check;
    QLineEdit* m_from;
    QLabel* m_through;
    QLineEdit* m_to;
    QPushButton* m_pickFrom;
    QPushButton* m_pickTo;
    bool* m_all;
    QDate* m_fromValue;
    QDate* m_toValue;
    Picker m_picker;
    bool m_todayOnClear;
};

// The caption texts of the criteria rows, from the user's field captions: the first text
// while the `label` field is empty, else `prefix` + the caption value.
struct RowCaptions {
    QString category, subcategory, pattern, manufacturer, location;       // above the lists
    QString allCategory, allSubcategory, allPattern, allManufacturer, allLocation, allAcqDate;  // switch boxes
};
// The captions of the item pages (`salePage`: those of the Sale Reports page).
RowCaptions rowCaptions(Workspace& ws, const State& state, bool salePage = false);

} // namespace reports
} // namespace hl
