// The promises of the forms part's headers, written against those headers
// alone and run on each backend (tests/forms/FormContracts.h).
#include "tests/forms/FormContracts.h"

#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "vcl/forms/Forms.h"
#include "vcl/forms/Resources.h"
#include "vcl/forms/StdCtrls.h"
#include "vcl/forms/Windows.h"

namespace {

class FormContracts : public ::testing::Test {
protected:
    void SetUp() override { form_contracts::StartToolkit(); }
    void TearDown() override { form_contracts::StopToolkit(); }
};

// Says when it is deleted, so that a test can see the end of its forms.
class TWatchedForm : public TForm {
public:
    explicit TWatchedForm(TComponent* owner) : TForm(owner) { ++alive; }
    ~TWatchedForm() override { --alive; }
    static inline int alive = 0;
};

TEST_F(FormContracts, AFormStartsAsTheDesignerMakesOne)
{
    TForm form(nullptr);
    EXPECT_EQ(form.Color(), clBtnFace);
    EXPECT_EQ(form.Font(), TFontData{});
    EXPECT_FALSE(form.ParentFont());
    EXPECT_EQ(form.BorderStyle(), TFormBorderStyle::bsSizeable);
    EXPECT_EQ(form.PixelsPerInch(), 96);
    EXPECT_EQ(form.ControlCount(), 0);
}

TEST_F(FormContracts, PlacesAndSizesReadBackAsSet)
{
    TForm form(nullptr);
    form.Left = 321;
    form.Top = 299;
    form.ClientWidth = 160;
    form.ClientHeight = 88;
    auto* edit = new TEdit(&form);
    edit->Parent = &form;
    edit->Left = 8;
    edit->Top = 28;
    edit->Width = 69;
    edit->Height = 21;
    EXPECT_EQ((std::vector<int>{form.Left(), form.Top(), form.ClientWidth(), form.ClientHeight()}),
              (std::vector<int>{321, 299, 160, 88}));
    EXPECT_EQ((std::vector<int>{edit->Left(), edit->Top(), edit->Width(), edit->Height()}),
              (std::vector<int>{8, 28, 69, 21}));
    // A fixed frame keeps the client area as it was.
    form.BorderStyle = TFormBorderStyle::bsSingle;
    EXPECT_EQ(form.ClientWidth(), 160);
    EXPECT_EQ(form.ClientHeight(), 88);
    edit->Width = -5;
    EXPECT_EQ(edit->Width(), 0);
}

TEST_F(FormContracts, CaptionsKeepTheirWindows1251Text)
{
    TForm form(nullptr);
    form.Caption = "Внимание!!!";
    auto* label = new TLabel(&form);
    label->Parent = &form;
    label->Caption = "Длинна антены";
    EXPECT_EQ(form.Caption(), AnsiString("Внимание!!!"));
    EXPECT_EQ(label->Caption(), AnsiString("Длинна антены"));
}

TEST_F(FormContracts, ChildrenAreListedInCreationOrderAndLeaveWhenDeleted)
{
    TForm form(nullptr);
    auto* first = new TEdit(&form);
    auto* second = new TEdit(&form);
    auto* third = new TButton(&form);
    for (TWinControl* control :
         {static_cast<TWinControl*>(first), static_cast<TWinControl*>(second), static_cast<TWinControl*>(third)})
        control->Parent = &form;
    EXPECT_EQ(third->TabOrder(), 2);
    third->TabOrder = 0;
    EXPECT_EQ((std::vector<int>{first->TabOrder(), second->TabOrder(), third->TabOrder()}),
              (std::vector<int>{1, 2, 0}));
    delete second;
    ASSERT_EQ(form.ControlCount(), 2);
    EXPECT_EQ(form.Controls(0), first);
    EXPECT_EQ(form.Controls(1), third);
    EXPECT_EQ((std::vector<int>{third->TabOrder(), first->TabOrder()}), (std::vector<int>{0, 1}));
}

// Owned elsewhere, a child may outlive its parent; it then has none.
TEST_F(FormContracts, AChildOutlivesItsParent)
{
    auto form = std::make_unique<TForm>(nullptr);
    const std::unique_ptr<TEdit> edit = std::make_unique<TEdit>(nullptr);
    edit->Parent = form.get();
    form.reset();
    EXPECT_EQ(edit->Parent(), nullptr);
    // Deleting it now must not touch the parent (the sanitizer sees that).
}

TEST_F(FormContracts, ChildrenFollowTheFontOfTheirParentUnlessTheyHaveTheirOwn)
{
    TForm form(nullptr);
    TFontData arial;
    arial.Name = "Arial";
    arial.Height = -19;
    arial.Charset = RUSSIAN_CHARSET;
    arial.Style = {TFontStyle::fsBold};
    TFontData courier;
    courier.Name = "Courier New";
    courier.Height = -13;

    auto* follows = new TLabel(&form);
    follows->Parent = &form;
    auto* own = new TEdit(&form);
    own->Parent = &form;
    own->Font = courier;
    form.Font = arial;
    auto* later = new TButton(&form);
    later->Parent = &form;

    EXPECT_EQ(follows->Font(), arial);
    EXPECT_TRUE(follows->ParentFont());
    EXPECT_EQ(later->Font(), arial);  // handed over on joining
    EXPECT_EQ(own->Font(), courier);
    EXPECT_FALSE(own->ParentFont());
    own->ParentFont = true;
    EXPECT_EQ(own->Font(), arial);
}

TEST_F(FormContracts, HiddenChildrenSayTheyAreHidden)
{
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->Parent = &form;
    EXPECT_TRUE(edit->Visible());
    edit->Visible = false;
    EXPECT_FALSE(edit->Visible());
    edit->Visible = true;
    EXPECT_TRUE(edit->Visible());
}

// A form read from its definition, with one control hidden there.
class THiddenProbe : public TForm {
public:
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TButton* Button1 = nullptr;

    THiddenProbe() : TForm(nullptr)
    {
        LoadForm("object P: THiddenProbe\n  ClientWidth = 160\n  ClientHeight = 88\n"
                 "  object Edit1: TEdit\n    Left = 20\n    Top = 4\n    Width = 69\n    Height = 21\n  end\n"
                 "  object Edit2: TEdit\n    Left = 20\n    Top = 28\n    Width = 69\n    Height = 21\n"
                 "    Visible = False\n  end\n"
                 "  object Button1: TButton\n    Left = 12\n    Top = 56\n    Width = 137\n    Height = 25\n"
                 "  end\nend\n",
                 "Hidden.dfm", "THiddenProbe",
                 Publish(this)
                     .Field("Edit1", &THiddenProbe::Edit1)
                     .Field("Edit2", &THiddenProbe::Edit2)
                     .Field("Button1", &THiddenProbe::Button1));
    }
};

// The controls of a definition show with their form, at their places,
// except the one it hides.
TEST_F(FormContracts, AReadFormShowsWhatItsDefinitionShows)
{
    THiddenProbe form;
    form.Show();
    ASSERT_NE(form.Button1, nullptr);
    EXPECT_TRUE(form.Edit1->Visible());
    EXPECT_FALSE(form.Edit2->Visible());
    EXPECT_TRUE(form.Button1->Visible());
    EXPECT_TRUE(form_contracts::ShownOnScreen(*form.Edit1));
    EXPECT_FALSE(form_contracts::ShownOnScreen(*form.Edit2));
    EXPECT_TRUE(form_contracts::ShownOnScreen(*form.Button1));
    EXPECT_EQ(
        (std::vector<int>{form.Button1->Left(), form.Button1->Top(), form.Button1->Width(), form.Button1->Height()}),
        (std::vector<int>{12, 56, 137, 25}));
    // A control moved on into a form not shown yet shows with that one.
    TForm other(nullptr);
    form.Button1->Parent = &other;
    other.Show();
    EXPECT_TRUE(form_contracts::ShownOnScreen(*form.Button1));
    form.Edit2->Parent = &other;
    EXPECT_FALSE(form_contracts::ShownOnScreen(*form.Edit2));
    // And one moved into a form on screen shows at once.
    form.Edit1->Parent = &other;
    EXPECT_TRUE(form_contracts::ShownOnScreen(*form.Edit1));
}

TEST_F(FormContracts, RunEndsWhenTheMainFormClosesAndTakesTheFormsAndTheToolkitDown)
{
    TWatchedForm* form = nullptr;
    Application->CreateForm(form);
    ASSERT_EQ(Application->MainForm(), form);
    ASSERT_EQ(TWatchedForm::alive, 1);
    form_contracts::WhenIdle([] { Application->MainForm()->Close(); });
    Application->Run();
    EXPECT_EQ(TWatchedForm::alive, 0);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_FALSE(form_contracts::ToolkitIsUp());
}

// The one box ShowException showed, where the backend shows one.
void ExpectStartupBox(const std::vector<form_contracts::TShownBox>& boxes, const std::u16string& caption,
                      const std::u16string& text)
{
    if (!form_contracts::StartupFailureShowsABox) {
        EXPECT_EQ(boxes.size(), 0u);
        return;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].caption == caption);
    EXPECT_TRUE(boxes[0].text == text);
}

// With no title set, the box is titled with the program's name.
TEST_F(FormContracts, ShowExceptionPrintsOneLineAndLeavesNoFormsNorToolkit)
{
    TWatchedForm* form = nullptr;
    Application->CreateForm(form);
    ASSERT_TRUE(form_contracts::ToolkitIsUp());
    ASSERT_EQ(Application->Title(), AnsiString());
    testing::internal::CaptureStderr();
    const auto boxes = form_contracts::BoxesShownBy([] { Application->ShowException(Exception("no such form")); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "FormContractsTest: no such form\n");
    ExpectStartupBox(boxes, u"FormContractsTest", u"no such form");
    EXPECT_EQ(TWatchedForm::alive, 0);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_FALSE(form_contracts::ToolkitIsUp());
    // And the application can start again.
    form_contracts::StartToolkit();
    EXPECT_TRUE(form_contracts::ToolkitIsUp());
}

TEST_F(FormContracts, AStartupFailureIsShownUnderTheApplicationsTitle)
{
    const AnsiString before = Application->Title;
    Application->Title = "Расчет длинны антены";
    testing::internal::CaptureStderr();
    const auto boxes =
        form_contracts::BoxesShownBy([] { Application->ShowException(Exception("ресурс TFORM1 не найден")); });
    const std::string line = testing::internal::GetCapturedStderr();
    Application->Title = before;
    EXPECT_EQ(line, "FormContractsTest: ресурс TFORM1 не найден\n");
    ExpectStartupBox(boxes, u"Расчет длинны антены", u"ресурс TFORM1 не найден");
}

TEST_F(FormContracts, MessageBoxShowsItsTextsAndTakesNoneAsEmpty)
{
    TForm form(nullptr);
    form.Show();
    struct TRow {
        LPCSTR text;
        LPCSTR caption;
        std::u16string shownText;
        std::u16string shownCaption;
    } const rows[] = {
        {"Проверте правильность данных", "Внимание!!!", u"Проверте правильность данных", u"Внимание!!!"},
        {nullptr, "Внимание!!!", u"", u"Внимание!!!"},
        {"Проверте", nullptr, u"Проверте", u""},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TRow& row = rows[i];
        SCOPED_TRACE(i);
        int answer = 0;
        const auto boxes =
            form_contracts::BoxesShownBy([&] { answer = MessageBoxA(form.Handle(), row.text, row.caption, MB_OK); });
        EXPECT_EQ(answer, IDOK);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text == row.shownText);
        EXPECT_TRUE(boxes[0].caption == row.shownCaption);
    }
}

TEST_F(FormContracts, ALabelNamesTheFieldBesideIt)
{
    TForm form(nullptr);
    const auto place = [&form](TControl* control, int left, int top, int width, int height) {
        control->Parent = &form;
        control->Left = left;
        control->Top = top;
        control->Width = width;
        control->Height = height;
    };
    auto* label = new TLabel(&form);
    auto* first = new TEdit(&form);
    auto* second = new TEdit(&form);
    // A row of its own, not the program's form: a label, the field beside
    // it, and a field below that the label does not reach.
    place(label, 10, 10, 8, 20);
    place(first, 30, 12, 60, 20);
    place(second, 30, 40, 60, 20);
    AssignLabelsByLayout(form);
    EXPECT_EQ(label->FocusControl(), first);
}

TEST_F(FormContracts, AClickRunsOnClickAndTheButtonsKeepTheirRoles)
{
    TForm form(nullptr);
    auto* button = new TButton(&form);
    button->Parent = &form;
    TObject* sender = nullptr;
    button->OnClick = [&sender](TObject* s) { sender = s; };
    button->Click();
    EXPECT_EQ(sender, button);
    button->Default = true;
    button->Cancel = true;
    EXPECT_TRUE(button->Default());
    EXPECT_TRUE(button->Cancel());
    button->Default = false;
    EXPECT_FALSE(button->Default());
}

TEST_F(FormContracts, TheUnitBoxShowsWhatIsPickedOrTyped)
{
    TForm form(nullptr);
    auto* box = new TComboBox(&form);
    box->Parent = &form;
    box->Items()->Add("кГц");
    box->Items()->Add("МГц");
    box->ItemIndex = 1;
    EXPECT_EQ(box->Text(), AnsiString("МГц"));
    box->Text = "мгц";  // no item in these letters
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), AnsiString("мгц"));
    box->Items()->Clear();
    EXPECT_EQ(box->Items()->Count(), 0);
    EXPECT_EQ(box->Text(), AnsiString("мгц"));
}

TEST(ProgramName, IsTheRunningFilesNameWithoutItsExtension)
{
    EXPECT_EQ(vcl::ProgramName(), AnsiString("FormContractsTest"));
}

TEST(Resources, ANameTheProgramDoesNotCarryReadsAsNothing)
{
    EXPECT_FALSE(vcl::LoadResource("NOSUCHRESOURCE").has_value());
}

}  // namespace
