#pragma once

#include <QObject>

#include <vector>

class QAbstractButton;

namespace zorvan {

// The automatic radio buttons of one group, as a dialog moves through them:
// the arrow keys move the focus round the group in template order and check
// the button they reach (Right and Down to the next, Left and Up to the one
// before). The buttons of a group share a parent, the group box or the
// dialog, within which Qt keeps one of them checked.
class RadioGroup : public QObject {
public:
    RadioGroup(std::vector<QAbstractButton*> buttons, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QAbstractButton*> m_buttons;
};

}  // namespace zorvan
