#include "platform/template_groups.h"

namespace zorvan {

namespace {

bool IsType(const DialogItemTemplate& item, DWORD type) {
    return item.controlClass == ControlClass::Button && (item.style & BS_TYPEMASK) == type;
}

bool Holds(const DialogItemTemplate& outer, const DialogItemTemplate& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
}

}  // namespace

bool IsGroupBox(const DialogItemTemplate& item) { return IsType(item, BS_GROUPBOX); }

std::vector<std::vector<std::size_t>> RadioButtonGroups(std::span<const DialogItemTemplate> items) {
    std::vector<std::vector<std::size_t>> groups(1);
    for (std::size_t index = 0; index < items.size(); ++index) {
        if ((items[index].style & WS_GROUP) && !groups.back().empty()) {
            groups.emplace_back();
        }
        if (IsType(items[index], BS_AUTORADIOBUTTON)) {
            groups.back().push_back(index);
        }
    }
    if (groups.back().empty()) {
        groups.pop_back();
    }
    return groups;
}

std::optional<std::size_t> FramingGroupBox(std::span<const DialogItemTemplate> items, std::size_t index) {
    if (IsGroupBox(items[index])) {
        return std::nullopt;
    }
    for (std::size_t box = 0; box < items.size(); ++box) {
        if (IsGroupBox(items[box]) && Holds(items[box], items[index])) {
            return box;
        }
    }
    return std::nullopt;
}

}  // namespace zorvan
