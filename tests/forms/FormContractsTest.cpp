// The promises of the forms part's headers, written against those headers
// alone and run on each backend (tests/forms/FormContracts.h).
#include "tests/forms/FormContracts.h"

#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/harness/UserLocale.h"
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
    EXPECT_EQ(boxes[0].caption, caption);
    EXPECT_EQ(boxes[0].text, text);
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
        EXPECT_EQ(boxes[0].text, row.shownText);
        EXPECT_EQ(boxes[0].caption, row.shownCaption);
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

// The resource looked for is the class name in ASCII capitals, in any
// locale: under tr_TR the C library's toupper leaves 'i' as it is.
TEST_F(FormContracts, AFormsResourceIsItsClassNameInAsciiCapitals)
{
    const TTurkishLocale turkish;
    if (!turkish.InForce())
        GTEST_SKIP() << "no tr_TR.UTF-8 locale, nor its sources to make it from";
    class TFormi : public TForm {
    public:
        TFormi() : TForm(nullptr) { InitForm("TFormi", TPublished()); }
    };
    try {
        TFormi form;
        ADD_FAILURE() << "a form read from a resource nobody wrote";
    } catch (const EFormError& e) {
        EXPECT_STREQ(e.what(), "the resource TFORMI is missing");
    }
}

// A form class whose definition each row below writes: the probe's own
// controls, each with only the lines the row gives it.
class TProbeForm : public TForm {
public:
    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TButton* Button1 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    std::vector<std::string> clicks;

    explicit TProbeForm(const std::string& text) : TForm(nullptr)
    {
        LoadForm(text, "Probe.dfm", "TProbeForm",
                 Publish(this)
                     .Field("Label1", &TProbeForm::Label1)
                     .Field("Edit1", &TProbeForm::Edit1)
                     .Field("Edit2", &TProbeForm::Edit2)
                     .Field("Button1", &TProbeForm::Button1)
                     .Field("ComboBox1", &TProbeForm::ComboBox1)
                     .Method("Button1Click", &TProbeForm::Button1Click)
                     .Method("OtherClick", &TProbeForm::OtherClick));
    }

    void Button1Click(TObject*) { clicks.push_back("Button1Click"); }
    void OtherClick(TObject*) { clicks.push_back("OtherClick"); }
};

// Lines of one object of the probe's definition, "Name = value" each.
struct TLines {
    const char* object;  // Probe for the form
    const char* lines;
};

// Every probe has them: a button of no size takes no click.
const TLines ProbeLines[] = {{"Button1", "Width = 75\nHeight = 25"}};

std::string ProbeDefinition(const std::vector<TLines>& rowLines)
{
    std::vector<TLines> all(std::begin(ProbeLines), std::end(ProbeLines));
    all.insert(all.end(), rowLines.begin(), rowLines.end());
    const auto linesOf = [&all](const std::string& object, const std::string& indent) {
        std::string text;
        for (const TLines& l : all) {
            if (object != l.object)
                continue;
            std::istringstream lines(l.lines);
            for (std::string line; std::getline(lines, line);)
                text += indent + line + "\n";
        }
        return text;
    };
    std::string text = "object Probe: TProbeForm\n" + linesOf("Probe", "  ");
    for (const char* child :
         {"Label1: TLabel", "Edit1: TEdit", "Edit2: TEdit", "Button1: TButton", "ComboBox1: TComboBox"}) {
        const std::string header = child;
        text += "  object " + header + "\n" + linesOf(header.substr(0, header.find(':')), "    ") + "  end\n";
    }
    return text + "end\n";
}

// UTF-8, for the failure messages.
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    return Ascii(text);
}

std::u16string RgbText(const form_contracts::TRgb& c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r & 0xFF, c.g & 0xFF, c.b & 0xFF);
    return Ascii(text);
}

// What a row reads of the shown form; nothing where the toolkit keeps no such state.
using TSeen = std::function<std::optional<std::u16string>(TProbeForm&)>;

template <class C>
using TControlOf = C* TProbeForm::*;

// Named, so that both clang-formats of the house keep one layout.
using TPlacePart = int form_contracts::TSeenPlace::*;

template <class C>
TSeen Place(TControlOf<C> control, TPlacePart part)
{
    return [=](TProbeForm& f) { return Ascii(std::to_string(form_contracts::PlaceShown(*(f.*control)).*part)); };
}

TSeen FormPlace(TPlacePart part)
{
    return [=](TProbeForm& f) { return Ascii(std::to_string(form_contracts::PlaceShown(f).*part)); };
}

template <class C>
TSeen Text(TControlOf<C> control)
{
    return [=](TProbeForm& f) { return form_contracts::TextShown(*(f.*control)); };
}

const TSeen Title = [](TProbeForm& f) { return form_contracts::TextShown(f); };

const TSeen Items = [](TProbeForm& f) {
    std::u16string text;
    for (const std::u16string& item : form_contracts::ItemsListed(*f.ComboBox1))
        text += (text.empty() ? u"" : u"|") + item;
    return text;
};

const TSeen LabelFontName = [](TProbeForm& f) { return form_contracts::FontShown(*f.Label1).name; };
const TSeen LabelFontHeight = [](TProbeForm& f) {
    return Ascii(std::to_string(form_contracts::FontShown(*f.Label1).height));
};
const TSeen LabelFontStyle = [](TProbeForm& f) {
    std::vector<std::string> words;
    const TFontStyles style = form_contracts::FontShown(*f.Label1).style;
    for (const auto& [s, word] :
         {std::pair{TFontStyle::fsBold, "bold"}, std::pair{TFontStyle::fsItalic, "italic"},
          std::pair{TFontStyle::fsUnderline, "underline"}, std::pair{TFontStyle::fsStrikeOut, "strike-out"}})
        if (style.contains(s))
            words.push_back(word);
    return Joined(words);
};
const TSeen LabelCharset = [](TProbeForm& f) -> std::optional<std::u16string> {
    const std::optional<int> charset = form_contracts::FontShown(*f.Label1).charset;
    if (!charset)
        return std::nullopt;
    return Ascii(std::to_string(*charset));
};
// Once the form's font has changed: whether the label followed it.
const TSeen LabelFontAfterTheFormsChanges = [](TProbeForm& f) {
    TFontData courier;
    courier.Name = "Courier New";
    f.Font = courier;
    return form_contracts::FontShown(*f.Label1).name;
};
const TSeen LabelTextColour = [](TProbeForm& f) { return RgbText(form_contracts::TextColourShown(*f.Label1)); };
const TSeen LabelBackground = [](TProbeForm& f) { return RgbText(form_contracts::BackgroundShown(*f.Label1)); };
const TSeen FormBackground = [](TProbeForm& f) { return RgbText(form_contracts::BackgroundShown(f)); };

const TSeen Edit1Shown = [](TProbeForm& f) {
    return std::u16string(form_contracts::ShownOnScreen(*f.Edit1) ? u"shown" : u"hidden");
};
const TSeen Resizing = [](TProbeForm& f) {
    return std::u16string(form_contracts::UserCanResize(f) ? u"resizable" : u"fixed");
};
const TSeen Frame = [](TProbeForm& f) -> std::optional<std::u16string> {
    const std::optional<std::string> frame = form_contracts::FrameShown(f);
    if (!frame)
        return std::nullopt;
    return Ascii(*frame);
};
const TSeen Button1Default = [](TProbeForm& f) {
    return std::u16string(form_contracts::ShownAsDefault(*f.Button1) ? u"default" : u"plain");
};
const TSeen Typing = [](TProbeForm& f) {
    return std::u16string(form_contracts::TakesTyping(*f.ComboBox1) ? u"typing" : u"list only");
};
const TSeen ListOpen = [](TProbeForm& f) -> std::optional<std::u16string> {
    const std::optional<bool> open = form_contracts::ListAlwaysOpen(*f.ComboBox1);
    if (!open)
        return std::nullopt;
    return std::u16string(*open ? u"open" : u"dropped down");
};
// How much taller the open list is than in the same box of the items'
// default height, 13: it has room for eight of them.
const TSeen ListRoomOverDefault = [](TProbeForm& f) -> std::optional<std::u16string> {
    const std::optional<int> height = form_contracts::DroppedHeight(*f.ComboBox1);
    if (!height)
        return std::nullopt;
    TProbeForm plain(ProbeDefinition({{"ComboBox1", "Height = 21"}}));
    plain.Show();
    return Ascii(std::to_string(*height - *form_contracts::DroppedHeight(*plain.ComboBox1)));
};
// Where the focus goes from the start: round once, and back to the first.
const TSeen TabWalk = [](TProbeForm& f) { return Joined(form_contracts::FocusWalk(f, 5)); };
const TSeen TypedKa = [](TProbeForm& f) {
    form_contracts::TypeInto(*f.ComboBox1, u"к");
    return form_contracts::TextShown(*f.ComboBox1);
};
const TSeen Click = [](TProbeForm& f) {
    form_contracts::ClickNatively(*f.Button1);
    return Joined(f.clicks);
};
// The dialog keys, in the field: what they clicked.
const TSeen EnterInTheField = [](TProbeForm& f) {
    form_contracts::PressIn(*f.Edit1, form_contracts::TDialogKey::Enter);
    return Joined(f.clicks);
};
const TSeen Escape = [](TProbeForm& f) {
    form_contracts::PressIn(*f.Edit1, form_contracts::TDialogKey::Escape);
    return Joined(f.clicks);
};

// The two items of the unit box, as the designer writes a list.
#define QW_UNITS "Items.Strings = (\n  #1082#1043#1094\n  #1052#1043#1094)"

struct TShownRow {
    const char* property;
    std::vector<TLines> lines;
    TSeen seen;
    std::u16string expected;
};

// Each property the loader takes, in a definition where it alone decides
// what the row reads of the shown form, and the orders a designer may write
// dependent properties in. The rows the toolkit cannot show are named.
TEST_F(FormContracts, EachPropertyOfADefinitionShows)
{
    using form_contracts::TSeenPlace;
    const form_contracts::TRgb btnFace = form_contracts::SystemColour(clBtnFace);
    const form_contracts::TRgb window = form_contracts::SystemColour(clWindow);
    const form_contracts::TRgb windowText = form_contracts::SystemColour(clWindowText);
    // Otherwise a colour named wrongly could not show.
    ASSERT_NE(btnFace, window);
    ASSERT_NE(btnFace, windowText);
    ASSERT_NE(window, windowText);
    const std::vector<TShownRow> rows = {
        {"Left", {{"Edit1", "Left = 33"}}, Place(&TProbeForm::Edit1, &TSeenPlace::left), u"33"},
        {"Top", {{"Edit1", "Top = 17"}}, Place(&TProbeForm::Edit1, &TSeenPlace::top), u"17"},
        {"Width", {{"Edit1", "Width = 69"}}, Place(&TProbeForm::Edit1, &TSeenPlace::width), u"69"},
        {"Height", {{"Edit1", "Height = 21"}}, Place(&TProbeForm::Edit1, &TSeenPlace::height), u"21"},
        {"the form's Left", {{"Probe", "Left = 321"}}, FormPlace(&TSeenPlace::left), u"321"},
        {"the form's Top", {{"Probe", "Top = 299"}}, FormPlace(&TSeenPlace::top), u"299"},
        {"ClientWidth", {{"Probe", "ClientWidth = 160"}}, FormPlace(&TSeenPlace::width), u"160"},
        {"ClientHeight", {{"Probe", "ClientHeight = 88"}}, FormPlace(&TSeenPlace::height), u"88"},
        {"the form's Caption",
         {{"Probe", "Caption = #1042#1085#1080#1084#1072#1085#1080#1077'!!!'"}},
         Title,
         u"Внимание!!!"},
        {"a label's Caption",
         {{"Label1", "Caption = #1044#1083#1080#1085#1085#1072"}},
         Text(&TProbeForm::Label1),
         u"Длинна"},
        {"a button's Caption",
         {{"Button1", "Caption = #1056#1072#1089#1095#1080#1090#1072#1090#1100"}},
         Text(&TProbeForm::Button1),
         u"Расчитать"},
        {"a field's Text", {{"Edit1", "Text = '145'"}}, Text(&TProbeForm::Edit1), u"145"},
        {"a combo box's Text", {{"ComboBox1", "Text = #1052#1043#1094"}}, Text(&TProbeForm::ComboBox1), u"МГц"},
        {"Items.Strings", {{"ComboBox1", QW_UNITS}}, Items, u"кГц|МГц"},
        {"ItemIndex", {{"ComboBox1", QW_UNITS "\nItemIndex = 0"}}, Text(&TProbeForm::ComboBox1), u"кГц"},
        {"ItemIndex before the items",
         {{"ComboBox1", "ItemIndex = 1\n" QW_UNITS}},
         Text(&TProbeForm::ComboBox1),
         u"МГц"},
        {"Text and ItemIndex as the program's form has them",
         {{"ComboBox1", "ItemIndex = 1\nText = #1052#1043#1094\n" QW_UNITS}},
         Text(&TProbeForm::ComboBox1),
         u"МГц"},
        {"a typed Text that is not Items[ItemIndex]",
         {{"ComboBox1", "ItemIndex = 1\nText = #1084#1075#1094\n" QW_UNITS}},
         Text(&TProbeForm::ComboBox1),
         u"мгц"},
        {"a typed Text with ItemIndex = -1",
         {{"ComboBox1", "ItemIndex = -1\nText = #1082#1075#1094\n" QW_UNITS}},
         Text(&TProbeForm::ComboBox1),
         u"кгц"},
        {"Style = csDropDown", {{"ComboBox1", "Style = csDropDown"}}, Typing, u"typing"},
        {"Style = csDropDownList", {{"ComboBox1", "Style = csDropDownList"}}, Typing, u"list only"},
        {"Style = csDropDownList after the item is picked",
         {{"ComboBox1", QW_UNITS "\nItemIndex = 1\nStyle = csDropDownList"}},
         Text(&TProbeForm::ComboBox1),
         u"МГц"},
        {"Style = csSimple", {{"ComboBox1", "Style = csSimple"}}, ListOpen, u"open"},
        // In a box as tall as its field, as the designer makes one.
        {"ItemHeight", {{"ComboBox1", "Height = 21\nItemHeight = 20"}}, ListRoomOverDefault, u"56"},
        {"AutoComplete = True", {{"ComboBox1", "AutoComplete = True\n" QW_UNITS}}, TypedKa, u"кГц"},
        {"AutoComplete = False", {{"ComboBox1", QW_UNITS "\nAutoComplete = False"}}, TypedKa, u"к"},
        {"Font.Name", {{"Label1", "Font.Name = 'Arial'"}}, LabelFontName, u"Arial"},
        {"Font.Height", {{"Label1", "Font.Height = -19"}}, LabelFontHeight, u"19"},
        {"Font.Style = [fsBold]", {{"Label1", "Font.Style = [fsBold]"}}, LabelFontStyle, u"bold"},
        {"Font.Style = [fsItalic]", {{"Label1", "Font.Style = [fsItalic]"}}, LabelFontStyle, u"italic"},
        {"Font.Style = [fsUnderline]", {{"Label1", "Font.Style = [fsUnderline]"}}, LabelFontStyle, u"underline"},
        {"Font.Style = [fsStrikeOut]", {{"Label1", "Font.Style = [fsStrikeOut]"}}, LabelFontStyle, u"strike-out"},
        {"Font.Style of two", {{"Label1", "Font.Style = [fsItalic, fsBold]"}}, LabelFontStyle, u"bold italic"},
        {"Font.Charset = RUSSIAN_CHARSET", {{"Label1", "Font.Charset = RUSSIAN_CHARSET"}}, LabelCharset, u"204"},
        {"Font.Charset = ANSI_CHARSET", {{"Label1", "Font.Charset = ANSI_CHARSET"}}, LabelCharset, u"0"},
        {"Font.Charset as a number", {{"Label1", "Font.Charset = 238"}}, LabelCharset, u"238"},
        {"Font.Color as a number", {{"Label1", "Font.Color = 255"}}, LabelTextColour, u"#FF0000"},
        {"Font.Color = clBtnFace", {{"Label1", "Font.Color = clBtnFace"}}, LabelTextColour, RgbText(btnFace)},
        {"Color as a number", {{"Label1", "Color = 33023"}}, LabelBackground, u"#FF8000"},
        {"Color = clWindowText", {{"Label1", "Color = clWindowText"}}, LabelBackground, RgbText(windowText)},
        // A form of no size has nothing to paint.
        {"the form's Color = clWindow",
         {{"Probe", "ClientWidth = 8\nClientHeight = 8\nColor = clWindow"}},
         FormBackground,
         RgbText(window)},
        {"the form's Font, handed down", {{"Probe", "Font.Name = 'Arial'"}}, LabelFontName, u"Arial"},
        {"Font.* over the font taken from the form",
         {{"Probe", "Font.Height = -19"}, {"Label1", "Font.Name = 'Arial'"}},
         LabelFontHeight,
         u"19"},
        {"ParentFont = True after Font.*",
         {{"Label1", "Font.Height = -19\nParentFont = True"}},
         LabelFontHeight,
         u"11"},
        {"ParentFont = False", {{"Label1", "ParentFont = False"}}, LabelFontAfterTheFormsChanges, u"MS Sans Serif"},
        {"Visible = False", {{"Edit1", "Visible = False"}}, Edit1Shown, u"hidden"},
        {"Visible = True", {{"Edit1", "Visible = True"}}, Edit1Shown, u"shown"},
        {"BorderStyle = bsNone", {{"Probe", "BorderStyle = bsNone"}}, Resizing, u"fixed"},
        {"BorderStyle = bsSingle", {{"Probe", "BorderStyle = bsSingle"}}, Resizing, u"fixed"},
        {"BorderStyle = bsSizeable", {{"Probe", "BorderStyle = bsSizeable"}}, Resizing, u"resizable"},
        {"BorderStyle = bsDialog", {{"Probe", "BorderStyle = bsDialog"}}, Resizing, u"fixed"},
        {"BorderStyle = bsToolWindow", {{"Probe", "BorderStyle = bsToolWindow"}}, Resizing, u"fixed"},
        {"BorderStyle = bsSizeToolWin", {{"Probe", "BorderStyle = bsSizeToolWin"}}, Resizing, u"resizable"},
        {"the frame of bsNone", {{"Probe", "BorderStyle = bsNone"}}, Frame, u"none"},
        {"the frame of bsSingle", {{"Probe", "BorderStyle = bsSingle"}}, Frame, u"title bar"},
        {"the frame of bsDialog", {{"Probe", "BorderStyle = bsDialog"}}, Frame, u"dialog"},
        {"the frame of bsToolWindow", {{"Probe", "BorderStyle = bsToolWindow"}}, Frame, u"tool window"},
        {"the frame of bsSizeToolWin", {{"Probe", "BorderStyle = bsSizeToolWin"}}, Frame, u"tool window"},
        {"Default = True", {{"Button1", "Default = True"}}, Button1Default, u"default"},
        {"Default = False", {{"Button1", "Default = False"}}, Button1Default, u"plain"},
        {"OnClick", {{"Button1", "OnClick = OtherClick"}}, Click, u"OtherClick"},
        {"Default = True, Enter",
         {{"Button1", "OnClick = Button1Click\nDefault = True"}},
         EnterInTheField,
         u"Button1Click"},
        {"Default = False, Enter", {{"Button1", "OnClick = Button1Click\nDefault = False"}}, EnterInTheField, u""},
        {"Cancel = True", {{"Button1", "OnClick = Button1Click\nCancel = True"}}, Escape, u"Button1Click"},
        {"Cancel = False", {{"Button1", "OnClick = Button1Click\nCancel = False"}}, Escape, u""},
        {"TabOrder of one control", {{"Button1", "TabOrder = 0"}}, TabWalk, u"Button1 Edit1 Edit2 ComboBox1 Button1"},
        {"TabOrder against the order of creation",
         {{"Edit1", "TabOrder = 3"},
          {"Edit2", "TabOrder = 2"},
          {"Button1", "TabOrder = 1"},
          {"ComboBox1", "TabOrder = 0"}},
         TabWalk,
         u"ComboBox1 Button1 Edit2 Edit1 ComboBox1"},
    };
    std::string notShown;
    for (const TShownRow& row : rows) {
        const std::string definition = ProbeDefinition(row.lines);
        SCOPED_TRACE(std::string(row.property) + " in\n" + definition);
        TProbeForm form(definition);
        form.Show();
        const std::optional<std::u16string> seen = row.seen(form);
        if (!seen) {
            notShown += std::string(notShown.empty() ? "" : "; ") + row.property;
            continue;
        }
        EXPECT_EQ(Utf8(*seen), Utf8(row.expected));
    }
    if (!notShown.empty())
        std::printf("not shown by this toolkit: %s\n", notShown.c_str());
}

// A box takes the focus from the form and gives it back to the control that
// had it, whether the form is active again at once or only when the user
// comes back to it after the activation went elsewhere. Not the first
// control of the tab order alone: that is where a form with no memory of
// its focus would put it.
TEST_F(FormContracts, TheFocusComesBackToWhereTheBoxFoundIt)
{
    TProbeForm form(ProbeDefinition({{"Edit1", "Left = 8\nWidth = 60\nHeight = 21"},
                                     {"Edit2", "Left = 8\nTop = 30\nWidth = 60\nHeight = 21"},
                                     {"ComboBox1", "Left = 8\nTop = 60\nWidth = 60\nHeight = 21"},
                                     {"Button1", "Left = 8\nTop = 90"}}));
    form.Show();
    struct TRow {
        TWinControl* control;
        bool awayAfterTheBox;
    } const rows[] = {
        {form.Edit2, false}, {form.Button1, false}, {form.ComboBox1, false},
        {form.Edit2, true},  {form.Button1, true},  {form.ComboBox1, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.control->Name + (row.awayAfterTheBox ? ", the activation away after the box" : ""));
        form_contracts::FocusOn(*row.control);
        ASSERT_EQ(form_contracts::FocusOnceActive(form), row.control->Name) << "the focus did not go there";
        const auto boxes = form_contracts::BoxesShownBy(
            [&] { MessageBoxA(form.Handle(), "Проверте правильность данных", "Внимание!!!", MB_OK); });
        ASSERT_EQ(boxes.size(), 1u);
        if (row.awayAfterTheBox) {
            ASSERT_TRUE(form_contracts::TakeActivationAway(form)) << "the form is still active";
        }
        EXPECT_EQ(form_contracts::FocusOnceActive(form), row.control->Name);
    }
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
