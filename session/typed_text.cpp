/*
 * Copies the text one CP932 character at a time and stops at the first that would pass the byte
 * limit.
 */
#include "session/typed_text.h"

#include "platform/ascii.h"
#include "platform/cp932.h"

namespace session {

std::string Typed(std::string_view text, int limit, bool upperCase) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // A lead byte that ends the text has no partner and counts as one byte.
        const size_t width =
            platform::IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        if (limit > 0 && out.size() + width > static_cast<size_t>(limit)) break;
        if (width == 1) {
            out.push_back(upperCase ? platform::AsciiUpper(text[i]) : text[i]);
        } else {
            out.append(text.substr(i, 2));
        }
        i += width;
    }
    return out;
}

}  // namespace session
