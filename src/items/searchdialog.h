#pragma once
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace hl {

class AutoCompleteStore;
class FormBinder;
class MemTable;
class ResultsModel;
class ScreenServices;

// What the item search and the sold-item search show alike: the introduction, the caption
// of the search box, the box, "Search" (the default button) and "Close", the hint over the
// results and the results grid (rows selected whole).
struct SearchParts {
    QLabel* intro;
    QLabel* ask;
    QLineEdit* box;
    QPushButton* search;
    QPushButton* close;
    QLabel* hint;
    QTableView* grid;
};
SearchParts searchParts(QWidget* dialog);
// Lays the parts out in `dialog`: the box with its caption, the count box when given, the
// buttons; the introduction above, the hint and the grid below.
void layOutSearch(QWidget* dialog, const SearchParts& parts, QLabel* countCaption = nullptr, QLineEdit* count = nullptr);

// The search dialog `search2` ("Search  for Items"): a word or phrase looked for in every
// described field of every item (ItemSearch), its hits listed in a grid. Close answers the
// serial number of the hit the user clicked, or of the first hit.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    // `autocomplete`: where the search box's remembered texts are kept.
    SearchDialog(ScreenServices& services, const AutoCompleteStore* autocomplete, QWidget* parent = nullptr);
    ~SearchDialog() override;

    // Opens the dialog modally and answers the serial number of the chosen hit, or -1
    // when there was none.
    static qint64 run(ScreenServices& services, const AutoCompleteStore* autocomplete, QWidget* parent);

    // The serial number Close answers now.
    qint64 chosenSerial() const;
    int hitCount() const;
    QLineEdit* searchBox() const { return m_box; }
    QTableView* grid() const { return m_grid; }
    QLineEdit* countBox() const { return m_count; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search();
    void closeSearch();
    ScreenServices& m_services;
    std::unique_ptr<FormBinder> m_binder;
    std::unique_ptr<MemTable> m_results;
    ResultsModel* m_model = nullptr;
    QLineEdit* m_box;
    QLineEdit* m_count;
    QLabel* m_hint;
    QTableView* m_grid;
    qint64 m_answer = -1;
};

} // namespace hl
