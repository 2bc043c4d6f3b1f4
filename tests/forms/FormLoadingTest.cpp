// What the loader makes of a definition, and the line and reason it gives
// for one it refuses; run on each backend (tests/forms/FormContracts.h).
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/forms/FormContracts.h"
#include "vcl/forms/Forms.h"
#include "vcl/forms/StdCtrls.h"

namespace {

class FormLoading : public ::testing::Test {
protected:
    void SetUp() override { form_contracts::StartToolkit(); }
    void TearDown() override { form_contracts::StopToolkit(); }
};

// A form class to read hostile definitions into.
class TProbe : public TForm {
public:
    TEdit* Edit1 = nullptr;
    TButton* Button1 = nullptr;
    void Button1Click(TObject*) { ++clicks; }
    int clicks = 0;

    TProbe() : TForm(nullptr) {}
    void Load(const std::string& text)
    {
        LoadForm(text, "Test.dfm", "TProbe",
                 Publish(this)
                     .Field("Edit1", &TProbe::Edit1)
                     .Field("Button1", &TProbe::Button1)
                     .Method("Button1Click", &TProbe::Button1Click));
    }
};

TEST_F(FormLoading, AGoodDefinitionBindsFieldsAndHandlers)
{
    TProbe probe;
    // The Cyrillic letter is the button's: laying out this edit's text,
    // 64-bit Wine 8 reads before the start of its glyph array
    // (GPOS_apply_MarkToMark) and crashes, since in this process nothing is
    // mapped there. The letter takes the same way through the loader.
    probe.Load("object P: TProbe\n  ClientWidth = 50\n  object Edit1: TEdit\n    Text = 'x'\n  end\n"
               "  object Button1: TButton\n    Caption = 'x'#1078\n    OnClick = Button1Click\n  end\nend\n");
    ASSERT_NE(probe.Edit1, nullptr);
    ASSERT_NE(probe.Button1, nullptr);
    EXPECT_EQ(probe.Edit1->Text(), "x");
    EXPECT_EQ(probe.Button1->Caption(), "xж");
    probe.Button1->Click();
    EXPECT_EQ(probe.clicks, 1);
}

// Class, property and value names ignore case in the format; the loader
// reads them the same way.
TEST_F(FormLoading, NamesIgnoreCase)
{
    TProbe probe;
    probe.Load("object P: tprobe\n  CLIENTWIDTH = 50\n  borderstyle = BSSINGLE\n"
               "  object Edit1: tedit\n    left = 8\n    font.name = 'Arial'\n    FONT.STYLE = [FSBOLD]\n  end\n"
               "  object Button1: TBUTTON\n    onclick = Button1Click\n    default = true\n  end\nend\n");
    ASSERT_NE(probe.Edit1, nullptr);
    EXPECT_EQ(probe.ClientWidth(), 50);
    EXPECT_EQ(probe.BorderStyle(), TFormBorderStyle::bsSingle);
    EXPECT_EQ(probe.Edit1->Left(), 8);
    EXPECT_EQ(probe.Edit1->Font().Name, "Arial");
    EXPECT_EQ(probe.Edit1->Font().Style, std::set<TFontStyle>{TFontStyle::fsBold});
    EXPECT_TRUE(probe.Button1->Default());
    probe.Button1->Click();
    EXPECT_EQ(probe.clicks, 1);
}

TEST_F(FormLoading, BadDefinitionsNameTheLine)
{
    const std::string edit = "  object Edit1: TEdit\n  end\n";
    const std::string button = "  object Button1: TButton\n  end\n";
    struct TCase {
        std::string text;
        const char* where;   // "Test.dfm line N"
        const char* reason;  // part of the message
    } const cases[] = {
        {"object P: TOther\nend\n", "line 1", "not TProbe"},
        {"object P: TProbe\n  Bogus = 1\n" + edit + button + "end\n", "line 2", "no property Bogus"},
        {"object P: TProbe\n  BorderStyle = bsWobbly\n" + edit + button + "end\n", "line 2", "bsWobbly"},
        {"object P: TProbe\n  ClientWidth = 'wide'\n" + edit + button + "end\n", "line 2", "number"},
        {"object P: TProbe\n" + edit + button + "  object Memo1: TMemo\n  end\nend\n", "line 6", "unknown class TMemo"},
        {"object P: TProbe\n" + edit + button + "  object Edit2: TEdit\n  end\nend\n", "line 6", "no field Edit2"},
        {"object P: TProbe\n  object Edit1: TButton\n  end\n" + button + "end\n", "line 2", "not of class"},
        {"object P: TProbe\n" + edit + "end\n", "line 1", "no control for the field Button1"},
        {"object P: TProbe\n" + edit + "  object Button1: TButton\n    OnClick = Nowhere\n  end\nend\n", "line 5",
         "no handler Nowhere"},
        {"object P: TProbe\n" + edit + "  object Button1: TButton\n    Font.Style = [fsBlinking]\n  end\nend\n",
         "line 5", "fsBlinking"},
        {"object P: TProbe\n  object Edit1: TEdit\n    Text = 'x\n  end\n" + button + "end\n", "line 3", ""},
        {"object P: TProbe\n" + edit + button, "line 6", ""},
        {"object P: TProbe\n  PixelsPerInch = 120\n" + edit + button + "end\n", "line 2", "96"},
        // One property in two spellings is one property given twice.
        {"object P: TProbe\n  object Edit1: TEdit\n    Font.Name = 'Arial'\n    font.name = 'Arial'\n  end\n" + button +
             "end\n",
         "line 4", "font.name"},
        {"object P: TProbe\n  Left = 1\n  LEFT = 2\n" + edit + button + "end\n", "line 3", "LEFT"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        TProbe probe;
        try {
            probe.Load(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EFormError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(std::string("Test.dfm ") + c.where + ":"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

TEST_F(FormLoading, MissingResourceIsAnError)
{
    class TNoSuchForm : public TForm {
    public:
        TNoSuchForm() : TForm(nullptr) { InitForm("TNoSuchForm", TPublished()); }
    };
    EXPECT_THROW(TNoSuchForm(), EFormError);
}

}  // namespace
