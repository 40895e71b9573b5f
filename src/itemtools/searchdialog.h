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
