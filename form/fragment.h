#pragma once
// Assembly of attribute fragments and style declarations: each is put together
// in one string reserved at its final size, since the parts are known up front.

#include <initializer_list>
#include <string>
#include <string_view>

namespace fragment {

inline std::string Concat(std::initializer_list<std::string_view> parts) {
    size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string joined;
    joined.reserve(size);
    for (std::string_view part : parts) joined.append(part);
    return joined;
}

// One attribute with its leading blank: ` name="value"`, the value joined from its parts.
inline std::string Attribute(std::string_view name, std::initializer_list<std::string_view> value) {
    size_t size = name.size() + 4;
    for (std::string_view part : value) size += part.size();
    std::string attribute;
    attribute.reserve(size);
    attribute.append(" ").append(name).append("=\"");
    for (std::string_view part : value) attribute.append(part);
    attribute.push_back('"');
    return attribute;
}

}  // namespace fragment
