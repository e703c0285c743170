#include "platform/qt/line_edit_panel.h"

#include <QStyle>
#include <QWidget>

namespace zorvan {

QStyleOptionFrame LineEditPanel(const QWidget& field, bool frame) {
    QStyleOptionFrame panel;
    panel.initFrom(&field);
    panel.rect = field.contentsRect();
    panel.lineWidth = frame ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &field) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    panel.features = QStyleOptionFrame::None;
    return panel;
}

}  // namespace zorvan
