/*
 * Declares the widget-based implementation of Ui, with the parent window as its only state, given
 * at construction or replaced later through setParent.
 */
#pragma once
#include "platform/ui/ui.h"

class QWidget;

namespace hl {

// The user's dialogs, as Qt widgets. `parent` is the window the boxes centre on.
class QtUi : public Ui {
public:
    explicit QtUi(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    // Ui's default arguments for title, icon and time-out are not repeated here, so the short form
    // message(text) compiles through a Ui pointer or reference but not through a QtUi.
    void message(const QString& text, const QString& title, Icon icon, int timeoutMs) override;
    bool yesNo(const QString& text, const QString& title, Icon icon, int timeoutMs) override;
    int choose(const QString& text, const QString& title, const QStringList& buttons, Icon icon) override;
    void note(const QString& text, int ms, bool waitForKey) override;
    QString pickFile(const QString& title, const QString& startDir, const QStringList& filters,
                     bool forSaving, const QString& fileNameCaption = QString(),
                     const QString& acceptCaption = QString()) override;
    QString pickPicture(const QString& startDir, const QString& fileNameCaption, const QString& openCaption,
                        const QString& title) override;
    QString pickFolder(const QString& title, const QString& startDir, bool newFolderButton,
                       const QString& prompt = QString()) override;
    QString pickPrinter(const QString& current) override;
    bool pickFont(QFont* font, const QString& title) override;

private:
    // Not owned: the class declares no destructor to delete it, so a window destroyed before this
    // object has to be replaced through setParent first.
    QWidget* m_parent;
};

} // namespace hl
