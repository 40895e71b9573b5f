#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QTextEdit;

namespace hl {

// `tipsm_s1` (form object `Form1`): the start-up tips, ten in a ring, and the collection's
// "Show this window at startup" preference.
class TipsWindow : public QWidget {
    Q_OBJECT
public:
    // `tips`: tip 1 .. tip 10 (the fields s1 .. s9, s0). `setStartup` stores the tick
    // into the open collection's config.startup.
    TipsWindow(const QStringList& tips, bool startup, std::function<void(bool)> setStartup,
               const QString& picture, QWidget* parent = nullptr);

    int current() const { return m_index + 1; }  // 1 .. 10
    void next();
    void previous();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showTip(int index);
    void setCaption(const QString& caption);
    QStringList m_tips;
    int m_index = 0;
    QTextEdit* m_text = nullptr;
    QCheckBox* m_startup = nullptr;
    QLabel* m_caption = nullptr;
};

} // namespace hl
