#include "platform/qt/radio_group.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include <algorithm>
#include <utility>

namespace zorvan {

RadioGroup::RadioGroup(std::vector<QAbstractButton*> buttons, QObject* parent)
    : QObject(parent), m_buttons(std::move(buttons)) {
    for (QAbstractButton* button : m_buttons) {
        button->installEventFilter(this);
    }
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    if (!forward && key != Qt::Key_Left && key != Qt::Key_Up) {
        return false;
    }
    const auto at = std::find(m_buttons.begin(), m_buttons.end(), watched);
    const std::size_t count = m_buttons.size();
    const auto index = static_cast<std::size_t>(at - m_buttons.begin());
    QAbstractButton* next = m_buttons[(index + (forward ? 1 : count - 1)) % count];
    next->setFocus(Qt::OtherFocusReason);
    next->click();
    return true;
}

}  // namespace zorvan
