// The window layer's code that needs no window system: the placement rule,
// the template's groups and CString.

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/placement.h"
#include "platform/template_groups.h"

void PrintTo(CPoint point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }

namespace zorvan {
namespace {

TEST(ReachableWindowPosition, OpensWhereTheTitleBarCanBeTaken) {
    // A primary screen with a panel along its bottom, and a second, shorter
    // screen to its left.
    const CRect primary{0, 0, 1280, 800};
    const CRect availableAreas[] = {{-1024, 0, 0, 768}, {0, 0, 1280, 770}};
    const CPoint unstored{20, 20};
    const struct {
        const char* where;
        CPoint stored;
        CPoint opened;
    } cases[] = {
        {"on the primary screen", {300, 200}, {300, 200}},
        {"the title bar on the top row", {100, 0}, {100, 0}},
        {"-8, just off the left edge", {-8, 0}, {-8, 0}},
        {"on the second screen", {-900, 500}, {-900, 500}},
        {"one pixel still on a screen", {-1223, 100}, {-1223, 100}},
        {"one pixel of the title bar on the right", {1279, 100}, {1279, 100}},
        {"wholly left of every screen", {-1224, 100}, unstored},
        {"the title bar right of every screen", {1280, 100}, unstored},
        // The body on the screen, the title bar out of reach.
        {"the title bar above the screen", {300, -1}, unstored},
        {"where a Wayland run stored it", {-3, -30}, unstored},
        {"the title bar under the panel", {300, 770}, unstored},
        {"below the shorter screen", {-900, 770}, unstored},
        {"below every screen", {100, 800}, unstored},
        {"a monitor since removed", {5000, 5000}, unstored},
        // A hand-edited file may hold any int; at the ends of the range a
        // window's edges lie beyond it.
        {"the largest coordinates", {INT_MAX, INT_MAX}, unstored},
        {"the smallest coordinates", {INT_MIN, INT_MIN}, unstored},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(ReachableWindowPosition(test.stored, CSize{200, 120}, availableAreas, primary), test.opened)
            << test.where;
    }
}

TEST(ReachableWindowPosition, DefaultPositionIsOnThePrimaryScreen) {
    const CRect primary{1920, 0, 3200, 800};
    const CRect availableAreas[] = {{0, 0, 1920, 1080}, primary};
    EXPECT_EQ(ReachableWindowPosition(CPoint{0, 5000}, CSize{200, 120}, availableAreas, primary), (CPoint{1940, 20}));
}

TEST(TemplateGroups, RadioButtonGroupsAndFramingBoxes) {
    constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
    constexpr DWORD Radio = Child | BS_AUTORADIOBUTTON;
    constexpr DialogItemTemplate GroupedItems[] = {
        {1, ControlClass::Button, "", 0, 0, 10, 10, Child | BS_AUTOCHECKBOX | WS_GROUP},
        {2, ControlClass::Button, "", 10, 10, 10, 10, Radio},
        {3, ControlClass::Button, "", 20, 10, 10, 10, Radio | WS_GROUP},
        {4, ControlClass::Static, "", 30, 10, 10, 10, Child},
        {5, ControlClass::Button, "", 40, 10, 10, 10, Radio},
        {6, ControlClass::Edit, "", 50, 10, 10, 10, Child | WS_GROUP},
        {7, ControlClass::Button, "", 25, 15, 30, 10, Radio | WS_GROUP},
        {8, ControlClass::Button, "", 5, 5, 50, 20, Child | BS_GROUPBOX},
    };
    EXPECT_EQ(RadioButtonGroups(GroupedItems), (std::vector<std::vector<std::size_t>>{{1}, {2, 4}, {6}}));
    EXPECT_EQ(FramingGroupBox(GroupedItems, 0), std::nullopt);  // partly outside
    EXPECT_EQ(FramingGroupBox(GroupedItems, 1), std::optional<std::size_t>(7));
    EXPECT_EQ(FramingGroupBox(GroupedItems, 6), std::optional<std::size_t>(7));  // edge to edge
    EXPECT_EQ(FramingGroupBox(GroupedItems, 5), std::nullopt);                   // beyond its right edge
    EXPECT_EQ(FramingGroupBox(GroupedItems, 7), std::nullopt);
}

TEST(CString, CopiesAndMoves) {
    CString original("secret");
    CString copy(original);
    CString moved(std::move(original));
    EXPECT_STREQ(moved, "secret");
    EXPECT_STREQ(copy, "secret");
    EXPECT_TRUE(original.IsEmpty());
    copy = static_cast<const char*>(copy) + 1;  // from its own buffer
    EXPECT_STREQ(copy, "ecret");
    copy.Empty();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_TRUE(CString(nullptr).IsEmpty());
}

}  // namespace
}  // namespace zorvan
