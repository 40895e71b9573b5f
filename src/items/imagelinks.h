#pragma once
#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;

namespace hl {

class ScreenServices;
class WorkArea;
class Workspace;

// What the status button of one picture link shows.
enum class LinkStatus { Hidden, FileOk, FileNotFound };
LinkStatus linkStatus(const QString& path);

// `imagelinks`: the eight stored picture paths of the current item with the state of
// each file; the red "File not found" button of a broken link runs the slot's picture
// picker. An empty slot has no button, so nothing is added to it here. Given another
// table (`disposed`), the paths of its current row, without the edit menu.
class ImageLinksDialog : public QDialog {
    Q_OBJECT
public:
    ImageLinksDialog(ScreenServices& services, QWidget* parent = nullptr, const QString& table = QString());

signals:
    // A broken link's button was clicked: the slot's picture picker runs (a cancelled
    // picker leaves the link as it was), then the window shows the slot again.
    void repairRequested(int slot);
    // The dialog opened or closed: the pictures loaded from disk are to be read again.
    void picturesForgotten();

public:

    QLineEdit* pathBox(int slot) const { return m_paths[size_t(slot - 1)]; }
    QPushButton* statusButton(int slot) const { return m_status[size_t(slot - 1)]; }
    LinkStatus status(int slot) const { return m_state[size_t(slot - 1)]; }

protected:
    void changeEvent(QEvent* e) override;
    void done(int r) override;

private:
    void clearPictures();
    void showSlot(int slot);
    void repair(int slot);

    ScreenServices& m_services;
    WorkArea& m_vaultix;
    std::array<QLineEdit*, 8> m_paths{};
    std::array<QPushButton*, 8> m_status{};
    std::array<LinkStatus, 8> m_state{};
};

} // namespace hl
