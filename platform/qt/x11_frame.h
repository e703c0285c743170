#pragma once

#include <QPoint>

class QWidget;

namespace zorvan {

// Under a scale factor Qt places windows in its logical pixels, which cannot
// name every screen pixel (at scale 2 no odd one, at 1.5 one in three): a
// position in the screen's pixels is put here, exactly, on X. Nothing is
// done without X (on Wayland, where a program does not place its windows).

// Moves the window so that the top-left corner of its frame lies at
// `pixels`, as X's window managers take a position asked for a window of
// north-west gravity, the one Qt gives a window placed by its frame.
void MoveX11Frame(QWidget& window, QPoint pixels);

}  // namespace zorvan
