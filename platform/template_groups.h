#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/dialog_template.h"

namespace zorvan {

// How a template's controls belong together, read from the template alone.

bool IsGroupBox(const DialogItemTemplate& item);

// The automatic radio buttons of each group, as indexes into `items` in
// template order. A group runs from a control with WS_GROUP (or from the
// first control) up to the next control with WS_GROUP; groups without a
// radio button are left out.
std::vector<std::vector<std::size_t>> RadioButtonGroups(std::span<const DialogItemTemplate> items);

// The group box that frames the control at `index`: the first group box
// whose rectangle holds the control's whole rectangle. None for a group box
// itself and for a control outside every group box.
std::optional<std::size_t> FramingGroupBox(std::span<const DialogItemTemplate> items, std::size_t index);

}  // namespace zorvan
