#pragma once
#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include "items/pictures.h"
#include "sales/soldrecords.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace hl {

class FormBinder;
class PictureBox;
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
    void first();
    void last();
    void next();
    void previous();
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
    SaleTotals m_totals;
    TabFrame* m_pages = nullptr;
    QHash<QString, QWidget*> m_controls;
    QList<PictureSlot*> m_slots;
    PictureBox* m_picture = nullptr;
    QLineEdit* m_sortNote = nullptr;
    QList<QLineEdit*> m_headerNames, m_headerIds;
    SoldMediaPlayer m_media;
    pictures::UrlOpener m_urlOpener;
    std::function<void(QWidget*)> m_preferences;
};

} // namespace hl
