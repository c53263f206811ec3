#pragma once
// A choice list and a check box as the form holds them, apart from any window:
// the items and the selection of a list, the state of a box. The window's data
// exchange copies them into its controls and back.

#include <string>
#include <string_view>
#include <vector>

namespace form {

class ChoiceList {
public:
    int Selection() const { return m_selection; }  // -1 when none
    // Outside the list: no selection.
    void Select(int index) { m_selection = index >= 0 && index < Count() ? index : -1; }
    // Returns the new item's index.
    int Append(std::string_view cp932Text) {
        m_items.emplace_back(cp932Text);
        return Count() - 1;
    }
    int Count() const { return static_cast<int>(m_items.size()); }
    // Empty outside the list.
    std::string ItemText(int index) const { return index >= 0 && index < Count() ? m_items[index] : std::string(); }
    const std::vector<std::string>& Items() const { return m_items; }

private:
    std::vector<std::string> m_items;
    int m_selection = -1;
};

class CheckBox {
public:
    int State() const { return m_state; }  // 0 clear, 1 checked
    // Any state but 1 is clear, as the box shows it.
    void SetState(int state) { m_state = state == 1 ? 1 : 0; }

private:
    int m_state = 0;
};

}  // namespace form
