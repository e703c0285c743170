#pragma once

#include <functional>

#include "platform/dialog_template.h"
#include "platform/dialog_units.h"

class QWidget;

// Builds the Qt widget for one control of a template, placed in pixels on
// `parent`, which has its size already. Buttons of every kind report their
// clicks through `onClicked`.
QWidget* CreateControl(const DialogItemTemplate& item, const DialogUnits& units, QWidget* parent,
                       const std::function<void()>& onClicked);
