#include "platform/host_names.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp932.h"

namespace {

// A name given in one form comes back in it wherever a text holds that name;
// another text holds the given form, whatever names came before.
TEST(HostNamesTest, RemembersEachNameTakenInTheFormItCameIn) {
    for (const platform::TwoForms& forms : platform::kTwoForms) {
        SCOPED_TRACE(forms.typed);
        const std::string typed = "結果" + std::string(forms.typed) + "2024";
        const std::string given = "a" + std::string(forms.given) + ".txt";
        ASSERT_TRUE(platform::TakeHostName(typed));
        ASSERT_TRUE(platform::TakeHostName(given));
        ASSERT_FALSE(platform::TakeHostName("M\xC3\xBCller" + std::string(forms.typed)));
        const struct {
            std::string cp932;
            std::string named;
        } cases[] = {
            {platform::Cp932("/x/" + typed + ".htm"), "/x/" + typed + ".htm"},
            {platform::Cp932("/x/" + given), "/x/" + given},
            {platform::Cp932("/x/" + given + "/" + typed), "/x/" + given + "/" + typed},
            {platform::Cp932("b" + std::string(forms.typed)), "b" + std::string(forms.given)},  // no name there
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.named);
            EXPECT_EQ(platform::Utf8AsNamed(c.cp932), c.named);
            EXPECT_EQ(platform::Utf8(c.cp932), platform::Utf8(platform::Cp932(c.named)));  // the given forms
        }
        // A text that was only converted is no name.
        EXPECT_TRUE(platform::Cp932Exactly(std::string(forms.typed) + "x"));
        EXPECT_EQ(platform::Utf8AsNamed(platform::Cp932(std::string(forms.typed) + "x")),
                  std::string(forms.given) + "x");
    }
}

}  // namespace
