#pragma once
#include <QHash>
#include "items/itempage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QAbstractButton;

namespace hl {

class BrowseGrid;
class PictureBox;
class Stepper;

// "Item Information" (`pgItems`): identity, classification and description of the
// current item, its main picture (slot 1), the item list and the tool buttons.
class ItemInfoPage : public ItemPage {
    Q_OBJECT
public:
    explicit ItemInfoPage(ItemScreen* screen, QWidget* parent = nullptr);

    void refresh() override;
    void refreshImages() override;
    void activated() override;

    // The controls, by object name (tests and the tools' engineers find them this way too).
    QLineEdit* box(const QString& objectName) const;
    QComboBox* list(const QString& objectName) const;
    QAbstractButton* command(const QString& objectName) const;
    PictureBox* mainPicture() const { return m_picture; }
    QLabel* missingNotice() const { return m_missing; }
    BrowseGrid* itemList() const { return m_grid; }
    Stepper* recordStepper() const { return m_stepper; }
    QCheckBox* hideZero() const { return m_hideZero; }
    QPushButton* soldItemsLink() const { return m_sold; }
    // The controls that act on the current item.
    QList<QWidget*> currentItemControls() const { return m_currentOnly; }
    // The tool buttons: enabled only once their screen is connected (ItemScreen::setTool).
    static const QStringList& toolButtons();
    // The tool buttons disabled in the edit state.
    static const QStringList& editDisabledButtons();
    // Re-reads the lookup lists from their tables.
    void fillLists();

private:
    QLineEdit* addBox(const QString& name, const QString& tip);
    QComboBox* addList(const QString& name, const QString& tip);
    QPushButton* addButton(const QString& name, const QString& caption, const QString& tip);
    QToolButton* addPictureButton(const QString& name, const QIcon& icon, const QString& tip);
    QString caption(const QString& labelField, const QString& fallback) const;
    void bindAll();
    void connectCommands();
    void changeDate(const QString& field, int days);
    void pickDate(const QString& field);
    void setHideZero(bool hide);

    QHash<QString, QWidget*> m_controls;
    PictureBox* m_picture = nullptr;
    QLabel* m_missing = nullptr;
    BrowseGrid* m_grid = nullptr;
    Stepper* m_stepper = nullptr;
    Stepper* m_dayStepper = nullptr;
    QCheckBox* m_hideZero = nullptr;
    QPushButton* m_sold = nullptr;
    QLineEdit* m_sortNote = nullptr;
    QList<QWidget*> m_currentOnly;
};

} // namespace hl
