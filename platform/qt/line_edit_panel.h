#pragma once

#include <QStyleOptionFrame>

class QWidget;

namespace zorvan {

// The pixels a line edit keeps clear on either side of its text.
inline constexpr int LineEditSideMargin = 2;

// The panel a line edit draws itself in, described as QLineEdit describes
// it: a field that draws itself takes the style's panel, margins and mask
// character from it, and so looks like the line edits beside it.
QStyleOptionFrame LineEditPanel(const QWidget& field, bool frame);

}  // namespace zorvan
