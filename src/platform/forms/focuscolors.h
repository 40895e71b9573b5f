#pragma once
#include <QColor>
#include <QObject>

class QWidget;

namespace hl {

// The focus colours of the entry controls: the background turns `get` when the control
// gets the focus and `lost` when it loses it. A disabled control shows the style's
// disabled background instead.
class FocusColors : public QObject {
    Q_OBJECT
public:
    // Installs the colours on `w`; the filter lives as long as the control.
    static void install(QWidget* w, const QColor& get, const QColor& lost);
    // The background colour a control shows now (the disabled one while it is disabled).
    static QColor background(const QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusColors(QObject* parent, const QColor& get, const QColor& lost)
        : QObject(parent), m_get(get), m_lost(lost) {}
    static void paint(QWidget* w, const QColor& c);
    QColor m_get, m_lost;
};

} // namespace hl
