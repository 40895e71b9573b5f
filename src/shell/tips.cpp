/*
 * Shows ten tips one at a time in a ring and passes changes of the start-up tick to a callback.
 * The constructor builds the widgets and fills in the first tip; from then on next() and
 * previous() work out an index and showTip() updates index, text and caption together. The window
 * itself touches no table.
 */
#include "shell/tips.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace hl {

TipsWindow::TipsWindow(const QStringList& tips, bool startup, std::function<void(bool)> setStartup,
                       const QString& picture, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_tips(tips) {
    while (m_tips.size() < 10) m_tips << QString();
    // The padding above makes indexes 0 to 9 valid for showTip(), which does not check them. Tips
    // beyond the tenth are kept but not reachable.
    setObjectName(QStringLiteral("Form1"));
    // Closing destroys the window, so it must be created with `new`, and a pointer kept to it must
    // notice the deletion, as a QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    // The caption stands in the window too, so it shows on a desktop that draws no frames.
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    setCaption(QStringLiteral("Tipsmith"));

    auto* brand = new QLabel(this);
    brand->setObjectName(QStringLiteral("Image1"));
    const QPixmap pix(picture);
    if (!pix.isNull()) brand->setPixmap(pix.scaled(110, 110, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    brand->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    brand->setAccessibleName(QStringLiteral("Tipsmith"));

    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("Edit1"));
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setAccessibleName(QStringLiteral("Tip"));

    m_startup = new QCheckBox(QStringLiteral("Show this window at startup"), this);
    m_startup->setObjectName(QStringLiteral("Check1"));
    // Set before the signal is connected, so showing the stored value does not write it back.
    m_startup->setChecked(startup);
    connect(m_startup, &QCheckBox::toggled, this, [setStartup](bool on) {
        if (setStartup) setStartup(on);
    });

    auto* prev = new QPushButton(QStringLiteral("Previous"), this);
    prev->setObjectName(QStringLiteral("cmdPrevious"));
    auto* nextB = new QPushButton(QStringLiteral("Next"), this);
    nextB->setObjectName(QStringLiteral("cmdNext"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(prev, &QPushButton::clicked, this, &TipsWindow::previous);
    connect(nextB, &QPushButton::clicked, this, &TipsWindow::next);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* body = new QHBoxLayout;
    body->addWidget(brand);
    body->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_startup);
    buttons->addStretch();
    buttons->addWidget(prev);
    buttons->addWidget(nextB);
    buttons->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_caption);
    lay->addLayout(body, 1);
    lay->addLayout(buttons);
    resize(560, 300);

    // Done directly and not through showTip(), so the caption stays without a number until the
    // first move.
    m_text->setPlainText(m_tips[0]);
}

void TipsWindow::showTip(int index) {
    m_index = index;
    m_text->setPlainText(m_tips[m_index]);
    setCaption(QStringLiteral("Tipsmith %1 of 10").arg(m_index + 1));
}

void TipsWindow::setCaption(const QString& caption) {
    setWindowTitle(caption);
    m_caption->setText(caption);
}

// Wraps at the end: index 9 gives 10 % 10 = 0, the first tip.
void TipsWindow::next() { showTip((m_index + 1) % 10); }
// Adding 9 steps back by one without going negative, since -1 % 10 is -1 in C++. Index 0 gives 9,
// and index 5 gives 14 % 10 = 4.
void TipsWindow::previous() { showTip((m_index + 9) % 10); }

// A plain QWidget does not close on Escape as a QDialog does, so it is handled here.
void TipsWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) close();
    else QWidget::keyPressEvent(e);
}

} // namespace hl
