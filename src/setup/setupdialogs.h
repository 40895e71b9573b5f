#pragma once
#include <QDialog>
#include <functional>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace hl {

class ScreenServices;
class SetupPages;

// The modal dialog `setup_preferences` ("Setup Heirloft"): the eight setup tabs over the
// open tables, "Your Info" active. Its "Close" runs `config` (so changed sort orders take
// effect) and closes it; the window's close box does the same.
class SetupDialog : public QDialog {
    Q_OBJECT
public:
    SetupDialog(ScreenServices& services, QWidget* parent = nullptr);
    SetupPages* pages() const { return m_pages; }

protected:
    void done(int r) override;

private:
    ScreenServices& m_s;
    SetupPages* m_pages;
};

// Opens `setup_preferences` over `parent` and returns when it has closed: the screen that
// opened it then shows itself again (the sold-items screen's sort note).
void openSetupDialog(ScreenServices& services, QWidget* parent);


// The Company Information screen `company`: the owner's data, the default sales tax rate
// and "Enable Multi-User". Closing it ("Save & Close", Esc) rebuilds the owner's name and
// runs `captionChanged`, so the application window's caption names the owner.
class CompanyScreen : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> captionChanged;
        std::function<void()> shutdown;
    };
    CompanyScreen(ScreenServices& services, Hooks hooks, QWidget* parent = nullptr);
    ~CompanyScreen() override;

protected:
    void done(int r) override;
    void changeEvent(QEvent* e) override;

private:
    void enableMultiUser();
    ScreenServices& m_s;
    Hooks m_hooks;
    struct Parts;
    std::unique_ptr<Parts> m_p;
};

// The form `label1` ("Change Field Labels"), opened by name from the command window: the
// 21 caption boxes; "Close" rebuilds the caption values, runs `afterClose` (the menu
// entries take the new captions in place, the toolbar opens again) and closes.
class ChangeLabelsDialog : public QDialog {
    Q_OBJECT
public:
    ChangeLabelsDialog(ScreenServices& services, std::function<void()> afterClose, QWidget* parent = nullptr);
    ~ChangeLabelsDialog() override;

protected:
    void reject() override;
    void changeEvent(QEvent* e) override;

private:
    ScreenServices& m_s;
    std::function<void()> m_afterClose;
    struct Parts;
    std::unique_ptr<Parts> m_p;
};

} // namespace hl
