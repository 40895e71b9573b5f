#pragma once
#include <QColor>
#include <QObject>

class QWidget;

namespace hl {

// Gives an entry control the background `get` while it has the focus and `lost` after.
class FocusColours : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* control, const QColor& get, const QColor& lost);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusColours(QWidget* control, const QColor& get, const QColor& lost);
    QColor m_get, m_lost;
};

} // namespace hl
