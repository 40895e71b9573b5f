#pragma once
#include <QDate>
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace hl {

class DateBox;

class ScreenServices;

namespace reports {

// The small modal screens of the stand-alone selections: no window menu or close box;
// "Close" (Esc where the screen takes it) closes without printing.
class SelectionDialog : public QDialog {
    Q_OBJECT
public:
    SelectionDialog(const QString& objectName, const QString& title, bool escCloses, QWidget* parent);

protected:
    QPushButton* addButton(const char* name, const QString& caption);
    QLabel* addText(const QString& text);
    // Esc closes only the screens that take it.
    void reject() override;

private:
    bool m_escCloses;
};

// A screen over one date or a date range, each box with its calendar button: the slow
// selling report by date, the sales tax, expense and appraised-items reports. `run`
// answers whether the screen closes afterwards.
class DateSelectionDialog : public SelectionDialog {
    Q_OBJECT
public:
    struct Spec {
        const char* objectName;
        QString title;
        QString heading;                  // above the boxes (may be empty)
        QStringList boxCaptions;          // one caption per date box (one or two boxes)
        QString through;                  // between two boxes on one line; empty: one under the other
        QString text;                     // the explanation
        QString runCaption;               // "Print Report", "Preview Report"
        QStringList statusTips;           // the status-bar prompt of each box
        bool escCloses = true;
    };
    using Run = std::function<bool(const QList<QDate>& dates)>;
    DateSelectionDialog(const Spec& spec, ScreenServices& services, Run run, QWidget* parent = nullptr);
    QLineEdit* box(int i) const;
    QPushButton* calendar(int i) const { return m_calendars.value(i); }
    QPushButton* runButton() const { return m_run; }
    QList<QDate> dates() const { return m_dates; }

private:
    QList<DateBox*> m_boxes;
    QList<QPushButton*> m_calendars;
    QList<QDate> m_dates;
    QPushButton* m_run;
};

// "Slow Selling Item Report" by days: a number of days (0 to 9999) and "Continue".
class SlowByDaysDialog : public SelectionDialog {
    Q_OBJECT
public:
    SlowByDaysDialog(std::function<void(int days)> run, QWidget* parent = nullptr);
    QSpinBox* daysBox() const { return m_days; }

private:
    QSpinBox* m_days;
};

// "Customer Mail Labels": every customer, or one code group through its own screen; Esc
// does not close it.
class CustomerLabelsDialog : public SelectionDialog {
    Q_OBJECT
public:
    CustomerLabelsDialog(std::function<void()> everyone, std::function<void()> codeGroup, QWidget* parent = nullptr);
};

// "Select code group for customer mail labels": letters only, in capitals, at most three;
// Esc does not close it.
class CodeGroupDialog : public SelectionDialog {
    Q_OBJECT
public:
    CodeGroupDialog(std::function<void(const QString& group)> run, QWidget* parent = nullptr);
    QLineEdit* codeBox() const { return m_code; }

private:
    QLineEdit* m_code;
};

} // namespace reports
} // namespace hl
