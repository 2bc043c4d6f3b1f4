// Which field a label names, worked out from the layout alone; run on each
// backend (tests/forms/FormContracts.h).
#include <vector>

#include <gtest/gtest.h>

#include "tests/forms/FormContracts.h"
#include "vcl/forms/Forms.h"
#include "vcl/forms/StdCtrls.h"

namespace {

class LabelLayout : public ::testing::Test {
protected:
    void SetUp() override { form_contracts::StartToolkit(); }
    void TearDown() override { form_contracts::StopToolkit(); }
};

struct TRect {
    int left, top, width, height;
};

struct TField {
    TRect rect;
    bool visible = true;
};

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

TEST_F(LabelLayout, ALabelNamesTheNearestFieldToItsRightOnItsRow)
{
    const TRow rows[] = {
        // A row like the program's first: a label, its edit, and the unit box further on.
        {"nearest of two", {10, 6, 8, 22}, {{{90, 6, 50, 21}}, {{24, 6, 60, 21}}}, 1},
        {"nothing on the row", {10, 6, 8, 22}, {{{24, 40, 60, 21}}}, -1},
        {"no fields at all", {10, 6, 8, 22}, {}, -1},
        // The label covers rows 6..27: a field from row 27 shares one, from 28 none.
        {"overlap by one pixel below", {10, 6, 8, 22}, {{{24, 27, 60, 21}}}, 0},
        {"touching below is no overlap", {10, 6, 8, 22}, {{{24, 28, 60, 21}}}, -1},
        {"overlap by one pixel above", {10, 30, 8, 22}, {{{24, 10, 60, 21}}}, 0},
        {"touching above is no overlap", {10, 31, 8, 22}, {{{24, 10, 60, 21}}}, -1},
        {"a field to the left", {100, 6, 8, 22}, {{{24, 6, 60, 21}}}, -1},
        {"left one, right one", {100, 6, 8, 22}, {{{24, 6, 60, 21}}, {{120, 6, 30, 21}}}, 1},
        // The label's right edge is column 18.
        {"a field right against the label", {10, 6, 8, 22}, {{{18, 6, 30, 21}}}, 0},
        {"a field under the label's right edge", {10, 6, 8, 22}, {{{17, 6, 30, 21}}}, -1},
        {"an invisible field is passed over", {10, 6, 8, 22}, {{{24, 6, 30, 21}, false}, {{60, 6, 30, 21}}}, 1},
        {"only an invisible field", {10, 6, 8, 22}, {{{24, 6, 30, 21}, false}}, -1},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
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
        AssignLabelsByLayout(form);
        TWinControl* const expected = row.named >= 0 ? fields[static_cast<std::size_t>(row.named)] : nullptr;
        EXPECT_EQ(label->FocusControl(), expected);
        // The toolkit's own relation is what a screen reader reads.
        if (expected != nullptr || form_contracts::LabelsCanNameNoField) {
            EXPECT_EQ(form_contracts::FieldNamedNatively(*label), expected);
        }
    }
}

TEST_F(LabelLayout, ALabelThatNamesAFieldAlreadyKeepsIt)
{
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->Parent = &form;
    Place(*label, {10, 6, 8, 22});
    auto* beside = new TEdit(&form);
    beside->Parent = &form;
    Place(*beside, {24, 6, 60, 21});
    auto* chosen = new TEdit(&form);
    chosen->Parent = &form;
    Place(*chosen, {24, 60, 60, 21});
    label->FocusControl = chosen;
    AssignLabelsByLayout(form);
    EXPECT_EQ(label->FocusControl(), chosen);
    EXPECT_EQ(form_contracts::FieldNamedNatively(*label), chosen);
}

}  // namespace
