#pragma once
// Dialog templates as data: the windows are built from these tables by whichever
// back end shows them, so the layout lives apart from the code.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace dialog {

enum class ControlKind { Label, Edit, GroupBox, DropList, CheckBox, PushButton, DefaultButton, Icon };

// Style bits of a control; texts are aligned left unless told otherwise.
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kAlignRight = 1u << 0,
    kAlignCenter = 1u << 1,
    kUpperCase = 1u << 2,    // an edit box turns typed letters into upper case
    kAutoHScroll = 1u << 3,  // an edit box scrolls, so its text is not bounded by its width
    kTabStop = 1u << 4,      // the tab key visits the control
};

// Texts are UTF-8 literals, readable in the source; the layer hands them to the
// system in CP932. Positions are dialog units: x, y, width, height.
struct ControlTemplate {
    int id;  // -1 for a label without a number
    ControlKind kind;
    std::string_view text;
    int x, y, cx, cy;
    unsigned style;
};

// The fixed items a list receives when its window is created.
struct ListItemsTemplate {
    int listId;
    std::span<const std::string_view> items;
};

// A 16-colour picture: `size` rows of `size` palette indexes, one hex digit each.
struct IconImage {
    int size;
    std::array<std::uint32_t, 16> palette;  // 0xAARRGGBB
    std::span<const std::string_view> rows;
};

struct IconTemplate {
    int id;
    IconImage large;  // 32 x 32
    IconImage small;  // 16 x 16
};

// What a screen reader calls a control that no label just before it names: the
// texts of the labels given, in reading order (each label bound to every
// control it names), else the control's own text; the description says more.
struct ControlNameTemplate {
    int id;
    std::array<int, 2> labels;  // -1 for none
    std::string_view description = {};
};

// What a control's tooltip, and a screen reader's description of it, add.
struct ControlNoteTemplate {
    int id;
    std::string_view text;
};

struct DialogTemplate {
    int id;
    std::string_view caption;
    std::string_view fontName;
    int fontPoints;
    int cx, cy;                                 // dialog units
    std::span<const ControlTemplate> controls;  // template order, which is the tab order
    std::span<const ListItemsTemplate> listItems;
    const IconTemplate* icon;  // the window's icon, or null
    std::span<const ControlNameTemplate> names = {};
    std::span<const ControlNoteTemplate> notes = {};
};

}  // namespace dialog
