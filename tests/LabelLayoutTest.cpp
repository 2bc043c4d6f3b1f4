// Which field a label names, worked out from the layout alone.
#include <vector>

#include <QLabel>
#include <gtest/gtest.h>

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/QtNative.h"

namespace {

// Left, top, width and height, in the order the rows below write them: {8, 4, 6, 22} covers
// columns 8 to 13 and rows 4 to 25, so a field at left 14 is to its right and one at 13 is still
// under it.
struct TRect {
    int left, top, width, height;
};

struct TField {
    TRect rect;
    bool visible = true;
};

// In "nearest of two" the nearer field comes second, so neither the order of creation nor the
// first match gives the expected index 1.
struct TRow {
    const char* name;
    TRect label;
    std::vector<TField> fields;
    int named;  // index into fields, or -1 for none
};

void Place(TControl& control, const TRect& r)
{
    control.Left = r.left;
    control.Top = r.top;
    control.Width = r.width;
    control.Height = r.height;
}

TEST(LabelLayout, ALabelNamesTheNearestFieldToItsRightOnItsRow)
{
    const TRow rows[] = {
        // Unit1's first row: "f", its edit, and the unit box further on.
        {"nearest of two", {8, 4, 6, 22}, {{{92, 4, 57, 21}}, {{20, 4, 69, 21}}}, 1},
        {"nothing on the row", {8, 4, 6, 22}, {{{20, 40, 69, 21}}}, -1},
        {"no fields at all", {8, 4, 6, 22}, {}, -1},
        // The label covers rows 4..25: a field from row 25 shares one, from 26 none.
        {"overlap by one pixel below", {8, 4, 6, 22}, {{{20, 25, 69, 21}}}, 0},
        {"touching below is no overlap", {8, 4, 6, 22}, {{{20, 26, 69, 21}}}, -1},
        {"overlap by one pixel above", {8, 30, 6, 22}, {{{20, 10, 69, 21}}}, 0},
        {"touching above is no overlap", {8, 31, 6, 22}, {{{20, 10, 69, 21}}}, -1},
        {"a field to the left", {100, 4, 6, 22}, {{{20, 4, 69, 21}}}, -1},
        {"left one, right one", {100, 4, 6, 22}, {{{20, 4, 69, 21}}, {{120, 4, 30, 21}}}, 1},
        {"a field right against the label", {8, 4, 6, 22}, {{{14, 4, 30, 21}}}, 0},
        {"a field under the label's right edge", {8, 4, 6, 22}, {{{13, 4, 30, 21}}}, -1},
        {"an invisible field is passed over", {8, 4, 6, 22}, {{{20, 4, 30, 21}, false}, {{60, 4, 30, 21}}}, 1},
        {"only an invisible field", {8, 4, 6, 22}, {{{20, 4, 30, 21}, false}}, -1},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new form for each row, so that no field of an earlier row can be matched.
        TForm form(nullptr);
        auto* label = new TLabel(&form);
        label->Parent = &form;
        Place(*label, row.label);
        std::vector<TWinControl*> fields;
        for (const TField& f : row.fields) {
            auto* edit = new TEdit(&form);
            edit->Parent = &form;
            Place(*edit, f.rect);
            edit->Visible = f.visible;
            fields.push_back(edit);
        }
        // The matching reads places and visibility, so it runs after the whole row is built.
        AssignLabelsByLayout(form);
        // The sign is tested before the cast: -1 as a size_t would index far outside the vector.
        TWinControl* const expected = row.named >= 0 ? fields[static_cast<std::size_t>(row.named)] : nullptr;
        EXPECT_EQ(label->FocusControl(), expected);
        // The toolkit's own relation is what a screen reader reads.
        EXPECT_EQ(vcl::qt::WidgetAs<QLabel>(label)->buddy(),
                  expected != nullptr ? vcl::qt::WidgetOf(expected) : nullptr);
    }
}

// By layout alone "beside" would win: it shares the label's rows 4 to 25, while "chosen" starts at
// row 60. The result can therefore come only from the link set beforehand.
TEST(LabelLayout, ALabelThatNamesAFieldAlreadyKeepsIt)
{
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->Parent = &form;
    Place(*label, {8, 4, 6, 22});
    auto* beside = new TEdit(&form);
    beside->Parent = &form;
    Place(*beside, {20, 4, 69, 21});
    auto* chosen = new TEdit(&form);
    chosen->Parent = &form;
    Place(*chosen, {20, 60, 69, 21});
    label->FocusControl = chosen;
    AssignLabelsByLayout(form);
    EXPECT_EQ(label->FocusControl(), chosen);
}

}  // namespace
