#pragma once
#include <QTabBar>
#include <QTabWidget>

namespace hl {

// A tab bar whose active tab's caption is blue (0, 0, 255) and bold and whose other
// captions are black and not bold; a disabled tab's caption stays the style's grey. Tab widths are measured in bold so a caption never
// clips when its tab becomes active.
class ActiveTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit ActiveTabBar(QWidget* parent = nullptr);
    // The font a tab's caption is drawn in now.
    QFont captionFont(int index) const;
    // The colour a tab's caption is drawn in now.
    QColor captionColor(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();
};

// A page frame with the active-tab style.
class TabFrame : public QTabWidget {
    Q_OBJECT
public:
    explicit TabFrame(QWidget* parent = nullptr);
    ActiveTabBar* activeTabBar() const { return m_bar; }
    // The tab whose page has this object name, or -1.
    int indexOfPage(const QString& objectName) const;
    // Puts `page` in place of the page at `index`, keeping caption, tooltip and position;
    // the old page is deleted. Answers the new page's index.
    int replacePage(int index, QWidget* page);

private:
    ActiveTabBar* m_bar;
};

} // namespace hl
