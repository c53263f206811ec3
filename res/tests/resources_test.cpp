// The resource tables: what a typing slip in them would break.

#include "res/resources.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "platform/cp932.h"
#include "res/ids.h"

namespace {

// Every text must survive the trip to CP932, or the window would show '?'.
void ExpectCp932(std::string_view text) { EXPECT_EQ(platform::Utf8(platform::Cp932(text)), text) << text; }

// The two counts are fixed on purpose: adding a control or a list means raising them here, and an
// entry dropped by accident shows up.
TEST(ResourcesTest, MainWindowHasItsControlsOnceEachAndListsWithItems) {
    const dialog::DialogTemplate& main = res::MainDialog();
    EXPECT_EQ(main.controls.size(), 81u);
    std::set<int> ids;
    for (const dialog::ControlTemplate& c : main.controls) {
        if (c.id != res::kNoId) {
            // insert reports false in second when the number is already in the set; kNoId is left
            // out because it may repeat.
            EXPECT_TRUE(ids.insert(c.id).second) << "twice: " << c.id;
        }
        ExpectCp932(c.text);
    }
    ASSERT_EQ(main.listItems.size(), 11u);
    for (const dialog::ListItemsTemplate& list : main.listItems) {
        bool isList = false;
        for (const dialog::ControlTemplate& c : main.controls) {
            // The number alone is not enough: items given to an edit box or a label would have
            // nowhere to go.
            isList |= c.id == list.listId && c.kind == dialog::ControlKind::DropList;
        }
        EXPECT_TRUE(isList) << list.listId;
        for (std::string_view item : list.items) ExpectCp932(item);
    }
    ExpectCp932(main.fontName);
    ExpectCp932(res::VersionDialog().caption);
    for (int id : {res::kAboutItemStringId, res::kPreviewItemStringId, res::kUnusableFileNameStringId,
                   res::kNoBrowserStringId}) {
        EXPECT_NE(res::LoadString(id), "") << id;
        ExpectCp932(res::LoadString(id));
    }
    // 999 belongs to no resource, so this covers the search that runs off the end of the table.
    EXPECT_EQ(res::LoadString(999), "");
}

TEST(ResourcesTest, IconPicturesAreSquaresOfPaletteIndexes) {
    const dialog::IconTemplate& icon = res::AppIcon();
    for (const dialog::IconImage& image : {icon.large, icon.small}) {
        EXPECT_EQ(image.rows.size(), static_cast<size_t>(image.size));
        for (std::string_view row : image.rows) {
            EXPECT_EQ(row.size(), static_cast<size_t>(image.size)) << row;
            // npos means no character outside the sixteen palette digits was found; a lower-case a
            // would fail.
            EXPECT_EQ(row.find_first_not_of("0123456789ABCDEF"), std::string_view::npos) << row;
        }
    }
    // The loop accepts a square of any size, so the two sizes are checked on their own.
    EXPECT_EQ(icon.large.size, 32);
    EXPECT_EQ(icon.small.size, 16);
}

// The label beside a box names it in messages about the box.
TEST(ResourcesTest, EachColourBoxHasTheLabelBesideIt) {
    // The border box shows that a label without a number is still found. kRulesLabel follows the
    // cellpadding edit box, not a label, and so gets an empty text.
    const std::pair<int, std::string_view> cases[] = {
        {res::kBgColorEdit, "bgcolor"},
        {res::kBorderColorEdit, "bordercolor"},
        {res::kBorderColorDarkEdit, "bordercolordark"},
        {res::kBorderColorLightEdit, "bordercolorlight"},
        {res::kStripeColorEdit, "縞の色"},
        {res::kBorderEdit, "border"},
        {res::kRulesLabel, ""},  // a label has none
    };
    for (const auto& [box, label] : cases) EXPECT_EQ(res::LabelOf(box), label) << box;
}

}  // namespace
