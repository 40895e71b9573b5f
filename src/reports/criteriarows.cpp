/*
 * Binds rows of controls to criteria values that live elsewhere: the rows keep pointers, write
 * through them when the user acts, and copy the values back into the controls in show. The writes
 * hang on signals that Qt sends for user actions and not for setChecked, setCurrentIndex or
 * setText, so show does not change the criteria. A lookup row needs loadList before it has entries
 * to find its value in. rowCaptions works apart from the rows and only builds their texts.
 */
#include "reports/criteriarows.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include "items/icons.h"
#include "platform/core/dates.h"
#include "platform/forms/listsearch.h"
#include "platform/table/workspace.h"
#include "tables/state.h"
#include "tables/names.h"

namespace hl::reports {

// `all` and `value` are kept as pointers and not owned, so both must outlive the row. The controls
// are children of `parent`, like the row itself.
LookupRow::LookupRow(QWidget* parent, const Names& names, const Source& source, bool* all, QString* value)
    : QObject(parent), m_source(source), m_all(all), m_value(value) {
    m_caption = new QLabel(parent);
    m_caption->setObjectName(QString::fromLatin1(names.caption));
    m_check = new QCheckBox(parent);
    m_check->setObjectName(QString::fromLatin1(names.check));
    m_list = new QComboBox(parent);
    m_list->setObjectName(QString::fromLatin1(names.list));
    m_list->setEditable(source.typing);
    m_list->setInsertPolicy(QComboBox::NoInsert);
    m_list->setMinimumWidth(220);
    if (!source.descFields.isEmpty()) {
        auto* view = new QTreeView(m_list);
        view->setHeaderHidden(true);
        view->setRootIsDecorated(false);
        view->setItemsExpandable(false);
        view->setAllColumnsShowFocus(true);
        m_list->setView(view);
    }
    // A list that takes typing keeps what is typed; the others search as letters are typed.
    if (!source.typing) ListSearch::install(m_list);
    m_caption->setBuddy(m_list);
    connect(m_check, &QCheckBox::clicked, this, &LookupRow::switched);
    connect(m_list, &QComboBox::activated, this, &LookupRow::picked);
    if (source.typing)
        connect(m_list->lineEdit(), &QLineEdit::editingFinished, this, [this] { *m_value = m_list->currentText(); });
}

void LookupRow::setCaptions(const QString& caption, const QString& checkText) {
    m_caption->setText(caption);
    m_check->setText(checkText);
}

void LookupRow::loadList(Workspace& ws) {
    const QSignalBlocker block(m_list);
    auto* model = new QStandardItemModel(m_list);
    WorkArea* t = ws.find(m_source.table);
    if (t) {
        const int name = t->fieldIndex(m_source.nameField);
        QList<int> desc;
        for (const QString& f : m_source.descFields) desc << t->fieldIndex(f);
        const QString order = m_source.orderTag.isEmpty() ? t->order() : m_source.orderTag;
        for (qint64 rec : t->query([](const WorkArea&) { return true; }, order)) {
            QList<QStandardItem*> row{new QStandardItem(t->valueAt(rec, name).toText().trimmed())};
            // A description field the table lacks is left out, and the columns after it move one
            // place left.
            for (int d : desc)
                if (d >= 0) row << new QStandardItem(t->valueAt(rec, d).toText().trimmed());
            for (auto* i : row) i->setEditable(false);
            model->appendRow(row);
        }
    }
    m_list->setModel(model);  // the combo box deletes the model it made or was given before
    if (auto* view = qobject_cast<QTreeView*>(m_list->view())) {
        view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        view->setMinimumWidth(360);
    }
    // A combo box given a new model selects its first entry by itself, so the shared value is
    // shown again here. The enabled state is left as it was.
    show(false);
}

void LookupRow::show(bool enable) {
    const QSignalBlocker block(m_list);
    m_check->setChecked(*m_all);
    // MatchFixedString compares whole texts without regard to case: a value of " rings" finds the
    // entry "Rings". The stored value keeps its own spelling until the user picks.
    const int at = m_value->isEmpty() ? -1 : m_list->findText(m_value->trimmed(), Qt::MatchFixedString);
    m_list->setCurrentIndex(at);
    // A value that is not in the list still shows where typing is allowed; elsewhere the list goes
    // blank while the value stays.
    if (at < 0 && m_list->isEditable()) m_list->setEditText(*m_value);
    if (enable) m_list->setEnabled(!*m_all);
}

// Clearing the switch does not touch the value, so until the user picks a row the criteria can
// hold a cleared switch with an empty choice.
void LookupRow::switched(bool all) {
    *m_all = all;
    m_list->setEnabled(!all);
    if (all) {
        m_value->clear();
        const QSignalBlocker block(m_list);
        m_list->setCurrentIndex(-1);
        if (m_list->isEditable()) m_list->setEditText(QString());
    } else {
        m_list->setFocus();
    }
}

// currentText reads the first column, so the description columns do not get into the value.
void LookupRow::picked() {
    *m_value = m_list->currentText();
}

TextRow::TextRow(QWidget* parent, const LookupRow::Names& names, int maxLength, bool* all, QString* value)
    : QObject(parent), m_all(all), m_value(value) {
    m_caption = new QLabel(parent);
    m_caption->setObjectName(QString::fromLatin1(names.caption));
    m_check = new QCheckBox(parent);
    m_check->setObjectName(QString::fromLatin1(names.check));
    m_box = new QLineEdit(parent);
    m_box->setObjectName(QString::fromLatin1(names.list));
    m_box->setMaxLength(maxLength);
    m_box->setMaximumWidth(80);
    m_caption->setBuddy(m_box);
    // textEdited is sent for the user's edits only, so the setText in show does not write back.
    // That matters because setText cuts a value longer than maxLength, while the criteria keep it
    // whole.
    connect(m_box, &QLineEdit::textEdited, this, [this](const QString& t) { *m_value = t; });
    connect(m_check, &QCheckBox::clicked, this, [this](bool on) {
        *m_all = on;
        m_box->setEnabled(!on);
        if (on) {
            m_value->clear();
            m_box->clear();
        } else {
            m_box->setFocus();
        }
    });
}

void TextRow::setCaptions(const QString& caption, const QString& checkText) {
    m_caption->setText(caption);
    m_check->setText(checkText);
}

void TextRow::show(bool enable) {
    m_check->setChecked(*m_all);
    m_box->setText(*m_value);
    if (enable) m_box->setEnabled(!*m_all);
}

DateRow::DateRow(QWidget* parent, const Names& names, bool* all, QDate* from, QDate* to, Picker picker,
                 bool todayOnClear)
    : QObject(parent), m_all(all), m_fromValue(from), m_toValue(to), m_picker(std::move(picker)),
      m_todayOnClear(todayOnClear) {
    m_check = new QCheckBox(parent);
    m_check->setObjectName(QString::fromLatin1(names.check));
    auto box = [parent](const char* name, QDate* value) {
        auto* b = new QLineEdit(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setMaximumWidth(110);
        b->setPlaceholderText(dates::displayFormat());
        // The typed date is parsed and then written back in the display format, so the box shows
        // what was actually stored.
        QObject::connect(b, &QLineEdit::editingFinished, b, [b, value] {
            *value = dates::parse(b->text());
            b->setText(dates::format(*value));
        });
        return b;
    };
    m_from = box(names.from, m_fromValue);
    m_from->setAccessibleName(QStringLiteral("Start date"));
    m_through = new QLabel(QStringLiteral("through"), parent);
    m_through->setObjectName(QString::fromLatin1(names.through));
    m_to = box(names.to, m_toValue);
    m_to->setAccessibleName(QStringLiteral("End date"));
    auto button = [this, parent](const char* name, QLineEdit* target, QDate* value) {
        auto* b = new QPushButton(icons::calendar(), QString(), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QStringLiteral("Click here to select date from a calendar"));
        b->setFixedWidth(30);
        b->setAccessibleName(QStringLiteral("Click here to select date from a calendar"));
        // The picker's answer replaces the date whatever it is: a null date, or no picker at all,
        // empties the value.
        connect(b, &QPushButton::clicked, this, [this, parent, target, value] {
            *value = m_picker ? m_picker(parent) : QDate();
            target->setText(dates::format(*value));
        });
        return b;
    };
    m_pickFrom = button(names.pickFrom, m_from, m_fromValue);
    m_pickTo = button(names.pickTo, m_to, m_toValue);
    connect(m_check, &QCheckBox::clicked, this, &DateRow::switched);
}

void DateRow::setCaption(const QString& checkText) {
    m_check->setText(checkText);
}

// The switch box is left out, as it must stay usable to turn the row on again.
void DateRow::setEnabled(bool on) {
    for (QWidget* w : {static_cast<QWidget*>(m_from), static_cast<QWidget*>(m_to), static_cast<QWidget*>(m_pickFrom),
                       static_cast<QWidget*>(m_pickTo)})
        w->setEnabled(on);
}

void DateRow::show(bool enable) {
    m_check->setChecked(*m_all);
    m_from->setText(dates::format(*m_fromValue));
    m_to->setText(dates::format(*m_toValue));
    if (enable) setEnabled(!*m_all);
}

void DateRow::switched(bool all) {
    *m_all = all;
    setEnabled(!all);
    if (all) {
        *m_fromValue = QDate();
        *m_toValue = QDate();
    } else {
        // With m_todayOnClear any dates already there are overwritten; without it they stay as
        // they are.
        if (m_todayOnClear) *m_fromValue = *m_toValue = QDate::currentDate();
        m_from->setFocus();
    }
    // Brings the boxes in line with the dates just changed; the enabled state was already set
    // above.
    show(false);
}

RowCaptions rowCaptions(Workspace& ws, const State& state, bool salePage) {
    WorkArea* label = ws.find(tables::label);
    // Tests the current row of the label table, moving to the first row only when the table stands
    // at its end. A missing or empty table counts as not set, which selects the plain texts.
    auto set = [label](const char* field) {
        if (!label) return false;
        if (label->eof()) label->goTop();
        return !label->eof() && !label->trimmed(QString::fromLatin1(field)).isEmpty();
    };
    // The label field only decides; the wording comes from the state. With `manufactur` filled and
    // a state caption of "Maker" the row reads "Select Maker", otherwise "Select Manufacturer".
    auto pick = [&set](const char* field, const char* plain, const QString& prefix, const QString& caption) {
        return set(field) ? prefix + caption : QString::fromLatin1(plain);
    };
    const QString select = QStringLiteral("Select ");
    const QString allWord = QStringLiteral("All ");
    RowCaptions c;
    c.category = pick("category", "Select Category", select, state.captions.category);
    c.subcategory = pick("subcat", "Select Subcategory", select, state.captions.subcategory);
    c.pattern = pick("pattern", "Select Pattern", select, state.captions.pattern);
    c.manufacturer = pick("manufactur", "Select Manufacturer", select, state.captions.manufacturer);
    c.location = pick("location", "Select Location", select, state.captions.location);
    // Of the switch boxes only the category one changes with the page: a caption of "Group" gives
    // "All Group" on the item pages and "Select Group" on the sale page.
    c.allCategory = pick("category", "All Categories", salePage ? select : allWord, state.captions.category);
    c.allSubcategory = pick("subcat", "All Subcategories", select, state.captions.subcategory);
    c.allPattern = pick("pattern", "All Patterns", select, state.captions.pattern);
    c.allManufacturer = pick("manufactur", "All Manufacturers", select, state.captions.manufacturer);
    c.allLocation = pick("location", "All Locations", select, state.captions.location);
    c.allAcqDate = pick("acqdate", "All Acquisition Dates", QStringLiteral("Enter "), state.captions.acquisitionDate);
    return c;
}

} // namespace hl::reports
