#pragma once
#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include "items/pictures.h"
#include "platform/forms/binding.h"
#include "sales/soldrecords.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace hl {

class ItemHeader;
class PictureBox;
class Stepper;
class PictureSlot;
class ScreenServices;
class TabFrame;

// What the Multimedia button of a sold row runs: the media player on that row's media file
// alone, read only (nothing attached or detached), under the sold row's name.
using SoldMediaPlayer = std::function<void(const QString& mediaPath, const QString& itemName, QWidget* parent)>;

// The sold-items screen `disposed1` (form `frmDisposedItems`) and, limited to the sales of
// one item, its sale history `salehistory` (form `frmSaleHistory`): five pages over the
// current sold row of `disposed` (the item screen's tabs, reduced, and "Sale Information"
// with the totals) and the ten-button command bar. It edits the sold row only, never the
// item.
class SoldItemsScreen : public QWidget {
    Q_OBJECT
public:
    // The full screen over every sold row.
    explicit SoldItemsScreen(ScreenServices& services, QWidget* parent = nullptr);
    // The sale history of the item with serial number `serial`.
    SoldItemsScreen(ScreenServices& services, qint64 serial, QWidget* parent = nullptr);
    ~SoldItemsScreen() override;

    // The pages scroll, so the screen opens at a size that shows a page whole.
    QSize sizeHint() const override { return {1120, 720}; }

    bool isHistory() const { return m_history; }
    SoldRecords& records() { return m_records; }
    TabFrame* pages() const { return m_pages; }
    FormBinder& binder() const { return *m_binder; }
    // Controls by object name: entry boxes ("txt" + field), buttons, memo boxes.
    QLineEdit* box(const QString& objectName) const;
    QPlainTextEdit* memo(const QString& objectName) const;
    QPushButton* command(const QString& objectName) const;
    PictureSlot* pictureSlot(int n) const { return m_slots.value(n - 1); }
    PictureBox* mainPicture() const { return m_picture; }
    QLineEdit* sortNote() const { return m_sortNote; }
    bool isEditing() const { return m_editing; }
    SaleTotals totals() const { return m_totals; }

    // Hooks the program sets (tests replace them).
    void setMediaPlayer(SoldMediaPlayer player) { m_media = std::move(player); }
    void setUrlOpener(pictures::UrlOpener opener) { m_urlOpener = std::move(opener); }
    // The modal preferences the sort note opens.
    void setPreferencesOpener(std::function<void(QWidget*)> opener) { m_preferences = std::move(opener); }

    // The commands of the bar and of page 1.
    // First, Last, Next and Previous: the step, then the row shown.
    void move(void (SoldRecords::*step)());
    void addNew();
    void save();
    void edit();
    void deleteRow();
    void browse();
    void closeScreen();
    void search();
    void goTo();
    void printItem();
    void playMedia();
    void openPreferences();
    // Picture slots of the current sold row.
    void addPicture(int slot);
    void editPicture(int slot);
    void deletePicture(int slot);
    void viewLinks();
    void refreshPictures();

    // `refreshpics`, `calctotals` and the redraw of every page.
    void showRow();
    // `calctotals`: the totals of the current row, shown on the sale page.
    void computeTotals();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    // The bound controls of the pages, each a box of the current sold row.
    static void place(QGridLayout* grid, QWidget* control, const QString& caption, int row, int col, int span = 1);
    QLineEdit* addBox(QWidget* page, const QString& name, FormBinder::Kind kind, const QString& field, int max = 0,
                      bool recompute = false);
    QLineEdit* addReadOnly(QWidget* page, const QString& name, const QString& field);
    QPlainTextEdit* addMemo(QWidget* page, const QString& field, const QString& caption);
    // A memo box with its caption in the first column of `row`, `span` columns wide.
    void addMemoRow(QGridLayout* grid, QWidget* page, const QString& field, const QString& caption, int row, int span);
    static QGridLayout* newPage(QWidget* page, const QString& objectName);
    // The user's caption of a field (`label`), else `fallback`.
    QString caption(const QString& labelField, const QString& fallback) const;
    Stepper* addDaySpinner(QWidget* page, const QString& name);
    ItemHeader* addHeader(QWidget* page, int n);
    QWidget* buildItemPage();
    QWidget* buildMorePage();
    QWidget* buildImagesPage();
    QWidget* buildAppraisalPage();
    QWidget* buildSalePage();
    QWidget* buildBar();
    void open();
    void run(const QString& name, const std::function<void()>& command);
    void setEditing(bool editing);
    void showPictures();
    void finish();

    ScreenServices& m_services;
    SoldRecords m_records;
    std::unique_ptr<FormBinder> m_binder;
    PictureCache m_cache;
    bool m_history = false;
    qint64 m_serial = 0;
    bool m_editing = false;
    bool m_finished = false;
    bool m_redrawPending = false;
    SaleTotals m_totals;
    TabFrame* m_pages = nullptr;
    QHash<QString, QWidget*> m_controls;
    QList<PictureSlot*> m_slots;
    PictureBox* m_picture = nullptr;
    QLineEdit* m_sortNote = nullptr;
    QList<ItemHeader*> m_headers;
    SoldMediaPlayer m_media;
    pictures::UrlOpener m_urlOpener;
    std::function<void(QWidget*)> m_preferences;
};

} // namespace hl
