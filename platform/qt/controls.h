#pragma once

#include <QPoint>

#include <functional>

#include "platform/dialog_template.h"
#include "platform/qt/dialog_units.h"

class QWidget;

namespace zorvan {

// Builds the Qt widget for one control of a template, placed in pixels on
// `parent`, which has its size already and lies at `origin` in the dialog.
// Buttons of every kind report their clicks through `onClicked`.
QWidget* CreateControl(const DialogItemTemplate& item, const DialogUnits& units, QWidget* parent, QPoint origin,
                       const std::function<void()>& onClicked);

}  // namespace zorvan
