#pragma once
#include <QDialog>
#include <QTableWidget>
#include <QTabWidget>
#include <functional>
#include <memory>
#include "setup/lists.h"
#include "setup/partners.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace hl {

class FormBinder;
class Ui;
class Workspace;
class ScreenServices;

// Where the setup pages stand: on the main window's "Setup/Preferences" tab, or in the
// modal dialog `setup_preferences`. They differ in the tab highlight, the layout of
// "Preferences" and a few captions and buttons.
enum class SetupHost { MainWindow, Dialog };

class ListCellDelegate;

// An editable grid over the rows of one table in its order, one column per field: a typed
// cell is written when it is left (a refused value is said, the cell shows the stored one
// again and opens once more holding the refused typing); choosing a row makes it the
// table's current row.
class ListGrid : public QTableWidget {
    Q_OBJECT
public:
    ListGrid(Workspace& ws, Ui& ui, setup::ListEditor& editor, const QStringList& headers, QWidget* parent = nullptr);
    // Rows again from the table, the current row marked.
    void reload();
    // Puts the cursor into a row's cell.
    void editCell(qint64 recno, int column);
    qint64 currentRecno() const;

signals:
    void rowChosen(qint64 recno);

private:
    Workspace& m_ws;
    Ui& m_ui;
    setup::ListEditor& m_editor;
    ListCellDelegate* m_cells;
    QList<qint64> m_rows;
    bool m_loading = false;
};

// One lookup list page: its grid and Add New, Save and Delete.
class ListPage : public QWidget {
    Q_OBJECT
public:
    ListPage(ScreenServices& services, const setup::ListSpec& spec, QWidget* parent = nullptr);
    QString tabCaption() const { return m_texts.tab; }
    ListGrid* grid() const { return m_grid; }
    void refresh();
    void addNew();
    void save();
    void remove();

private:
    ScreenServices& m_s;
    setup::ListEditor m_editor;
    setup::ListTexts m_texts;
    ListGrid* m_grid;
    QPushButton* m_add;
    QPushButton* m_save;
    QPushButton* m_delete;
};

// A supplier or seller page: one row at a time, the record navigator and, on the main
// window, the grid of names.
class PartnerPage : public QWidget {
    Q_OBJECT
public:
    PartnerPage(ScreenServices& services, FormBinder& binder, const setup::PartnerSpec& spec, SetupHost host,
                QWidget* parent = nullptr);
    void refresh();
    setup::PartnerNavigator& navigator() { return m_nav; }

private:
    void run(const char* name, const std::function<void()>& step);
    void setButtons();
    void browse();

    ScreenServices& m_s;
    FormBinder& m_binder;
    setup::PartnerNavigator m_nav;
    SetupHost m_host;
    std::unique_ptr<setup::ListEditor> m_names;
    ListGrid* m_grid = nullptr;
    QList<QPushButton*> m_buttons;
};

// The eight setup tabs (page frame `Pageframe1`) with their pages. Leaving "Preferences"
// on the main window runs `preferencesLeft`; leaving "Set Field Labels" runs `labelsLeft`.
class SetupPages : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> preferencesLeft;
        std::function<void()> labelsLeft;
    };
    SetupPages(ScreenServices& services, SetupHost host, Hooks hooks = {}, QWidget* parent = nullptr);
    ~SetupPages() override;

    QTabWidget* frame() const { return m_frame; }
    FormBinder& binder() const { return *m_binder; }
    // Every page shows its rows again.
    void refresh();
    // Writes the box with the focus.
    bool commitFocus();

private:
    QWidget* companyPage();
    QWidget* preferencesPage();
    QWidget* labelsPage();
    QWidget* listFrame(const QString& frame, const QString& caption);
    QWidget* labelImageGroup(const QString& prompt, const QString& previewCaption);
    void tabChanged(int index);
    void showLabelImages();

    ScreenServices& m_s;
    SetupHost m_host;
    Hooks m_hooks;
    std::unique_ptr<FormBinder> m_binder;
    QTabWidget* m_frame = nullptr;
    QList<ListPage*> m_lists;
    QList<PartnerPage*> m_partners;
    QList<QLabel*> m_previews;
    int m_last = 0;
};

// The owner's boxes over the `company` row: those of "Your Info", or (companyScreen) those
// of the Company Information screen with its captions and the tax rate.
void addCompanyBoxes(QWidget* page, FormBinder& binder, bool companyScreen);

// The 21 caption boxes of "Set Field Labels" and of `label1`, bound to the `label` row.
void addCaptionBoxes(QWidget* page, FormBinder& binder, const QString& originalHead, const QString& newHead);

} // namespace hl
