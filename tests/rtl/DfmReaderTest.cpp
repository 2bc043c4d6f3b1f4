#include "vcl/rtl/DfmReader.h"

#include "tests/program/DesignedForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifndef QW_UNIT1_DFM_PATH
#error "QW_UNIT1_DFM_PATH must name app/Unit1.dfm"
#endif

using namespace std::string_literals;

namespace {

using Kind = TDfmValue::Kind;

TDfmValue Int(std::int64_t v)
{
    TDfmValue r;
    r.kind = Kind::Integer;
    r.integer = v;
    return r;
}

TDfmValue Id(std::string v)
{
    TDfmValue r;
    r.kind = Kind::Identifier;
    r.identifier = std::move(v);
    return r;
}

TDfmValue Str(std::u16string v)
{
    TDfmValue r;
    r.kind = Kind::String;
    r.string = std::move(v);
    return r;
}

TDfmValue SetOf(std::vector<std::string> v)
{
    TDfmValue r;
    r.kind = Kind::Set;
    r.set = std::move(v);
    return r;
}

TDfmValue ListOf(std::vector<TDfmValue> v)
{
    TDfmValue r;
    r.kind = Kind::List;
    r.list = std::move(v);
    return r;
}

// Readable form for failure messages; non-ASCII shown as #NNNN.
std::string Show(const TDfmValue& v)
{
    std::string out;
    switch (v.kind) {
    case Kind::Integer:
        return std::to_string(v.integer);
    case Kind::Identifier:
        return v.identifier;
    case Kind::String:
        out = "'";
        for (char16_t u : v.string)
            out += (u >= 0x20 && u < 0x7F) ? std::string(1, static_cast<char>(u)) : "#" + std::to_string(u);
        return out + "'";
    case Kind::Set:
        out = "[";
        for (std::size_t i = 0; i < v.set.size(); ++i)
            out += (i ? ", " : "") + v.set[i];
        return out + "]";
    case Kind::List:
        out = "(";
        for (const TDfmValue& item : v.list)
            out += " " + Show(item);
        return out + " )";
    }
    return "?";
}

bool SameValue(const TDfmValue& a, const TDfmValue& b, bool withLines)
{
    if (a.kind != b.kind || (withLines && a.line != b.line))
        return false;
    switch (a.kind) {
    case Kind::Integer:
        return a.integer == b.integer;
    case Kind::Identifier:
        return a.identifier == b.identifier;
    case Kind::String:
        return a.string == b.string;
    case Kind::Set:
        return a.set == b.set;
    case Kind::List:
        return std::equal(a.list.begin(), a.list.end(), b.list.begin(), b.list.end(),
                          [&](const TDfmValue& x, const TDfmValue& y) { return SameValue(x, y, withLines); });
    }
    return false;
}

void ExpectSameTree(const TDfmObject& a, const TDfmObject& b)
{
    SCOPED_TRACE("object " + a.name);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.className, b.className);
    EXPECT_EQ(a.line, b.line);
    ASSERT_EQ(a.properties.size(), b.properties.size());
    for (std::size_t i = 0; i < a.properties.size(); ++i) {
        EXPECT_EQ(a.properties[i].name, b.properties[i].name);
        EXPECT_EQ(a.properties[i].line, b.properties[i].line);
        EXPECT_TRUE(SameValue(a.properties[i].value, b.properties[i].value, true))
            << a.properties[i].name << ": " << Show(a.properties[i].value) << " vs " << Show(b.properties[i].value);
    }
    ASSERT_EQ(a.children.size(), b.children.size());
    for (std::size_t i = 0; i < a.children.size(); ++i)
        ExpectSameTree(a.children[i], b.children[i]);
}

struct Failure {
    bool threw = false;
    int line = 0;
    std::string what;
};

// Anything but EDfmError escapes and fails the test on its own.
Failure ReadExpectingError(std::string_view text)
{
    Failure f;
    try {
        ReadDfm(text, "Test.dfm");
    } catch (const EDfmError& e) {
        f.threw = true;
        f.line = e.Line();
        f.what = e.what();
    }
    return f;
}

int LineCount(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1; }

std::string Form(const std::string& body) { return "object F: TF\n" + body + "end\n"; }

std::string ReadWholeFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- the program's own form ----

class Unit1File : public ::testing::Test {
protected:
    void SetUp() override
    {
        text = ReadWholeFile(QW_UNIT1_DFM_PATH);
        ASSERT_FALSE(text.empty()) << "cannot read " << QW_UNIT1_DFM_PATH;
    }
    std::string text;
};

struct ExpectedObject {
    std::string name;
    std::string className;
    std::vector<std::pair<std::string, TDfmValue>> properties;
};

void ExpectObject(const TDfmObject& actual, const ExpectedObject& expected)
{
    SCOPED_TRACE("object " + expected.name);
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.className, expected.className);
    std::vector<std::string> actualNames;
    std::vector<std::string> expectedNames;
    for (const TDfmProperty& p : actual.properties)
        actualNames.push_back(p.name);
    for (const auto& p : expected.properties)
        expectedNames.push_back(p.first);
    ASSERT_EQ(actualNames, expectedNames);
    for (std::size_t i = 0; i < expected.properties.size(); ++i)
        EXPECT_TRUE(SameValue(actual.properties[i].value, expected.properties[i].second, false))
            << expectedNames[i] << " = " << Show(actual.properties[i].value) << ", expected "
            << Show(expected.properties[i].second);
}

// The designed layout, written out once: every other suite reads it from
// the form file through designed::ReadForm, which this checks too.
TEST_F(Unit1File, LayoutAsDesigned)
{
    struct TRow {
        const char* name;
        const char* className;
        int left, top, width, height;
    } const rows[] = {
        {"Label1", "TLabel", 8, 4, 6, 22},       {"Label2", "TLabel", 4, 28, 12, 22},
        {"Edit1", "TEdit", 20, 4, 69, 21},       {"Edit2", "TEdit", 20, 28, 69, 21},
        {"Button1", "TButton", 12, 56, 137, 25}, {"ComboBox1", "TComboBox", 92, 4, 57, 21},
    };
    const designed::TForm form = designed::ReadForm(text, "Unit1.dfm");
    EXPECT_EQ(form.name, "Form1");
    EXPECT_EQ(form.className, "TForm1");
    // The window: Left, Top, then its client area.
    EXPECT_EQ(form.window.left, 321);
    EXPECT_EQ(form.window.top, 299);
    EXPECT_EQ(form.window.width, 160);
    EXPECT_EQ(form.window.height, 88);
    std::vector<std::string> names;
    for (const TRow& row : rows)
        names.emplace_back(row.name);
    ASSERT_EQ(form.order, names) << "creation order";
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const designed::TPlace& p = form.place.at(row.name);
        EXPECT_EQ(form.classOf.at(row.name), row.className);
        EXPECT_EQ(p.left, row.left);
        EXPECT_EQ(p.top, row.top);
        EXPECT_EQ(p.width, row.width);
        EXPECT_EQ(p.height, row.height);
    }
}

TEST_F(Unit1File, TreeHoldsExactlyTheMainWindow)
{
    const TDfmObject form = ReadDfm(text, "Unit1.dfm");

    const std::vector<std::pair<std::string, TDfmValue>> labelFont = {
        {"Font.Charset", Id("RUSSIAN_CHARSET")},
        {"Font.Color", Id("clWindowText")},
        {"Font.Height", Int(-19)},
        {"Font.Name", Str(u"Arial")},
        {"Font.Style", SetOf({"fsBold"})},
    };
    auto label = [&](std::string name, int left, int top, int width, char16_t caption) {
        ExpectedObject o{std::move(name),
                         "TLabel",
                         {{"Left", Int(left)},
                          {"Top", Int(top)},
                          {"Width", Int(width)},
                          {"Height", Int(22)},
                          {"Caption", Str(std::u16string(1, caption))}}};
        o.properties.insert(o.properties.end(), labelFont.begin(), labelFont.end());
        o.properties.emplace_back("ParentFont", Id("False"));
        return o;
    };
    auto edit = [](std::string name, int top, int tabOrder) {
        return ExpectedObject{std::move(name),
                              "TEdit",
                              {{"Left", Int(20)},
                               {"Top", Int(top)},
                               {"Width", Int(69)},
                               {"Height", Int(21)},
                               {"TabOrder", Int(tabOrder)}}};
    };

    ExpectObject(form, {"Form1",
                        "TForm1",
                        {{"Left", Int(321)},
                         {"Top", Int(299)},
                         {"BorderStyle", Id("bsSingle")},
                         {"Caption", Str(u"")},
                         {"ClientHeight", Int(88)},
                         {"ClientWidth", Int(160)},
                         {"Color", Id("clBtnFace")},
                         {"Font.Charset", Id("DEFAULT_CHARSET")},
                         {"Font.Color", Id("clWindowText")},
                         {"Font.Height", Int(-11)},
                         {"Font.Name", Str(u"MS Sans Serif")},
                         {"Font.Style", SetOf({})},
                         {"PixelsPerInch", Int(96)},
                         {"TextHeight", Int(13)}}});

    const std::vector<ExpectedObject> children = {
        label("Label1", 8, 4, 6, u'f'),
        label("Label2", 4, 28, 12, u'L'),
        edit("Edit1", 4, 0),
        edit("Edit2", 28, 1),
        {"Button1",
         "TButton",
         {{"Left", Int(12)},
          {"Top", Int(56)},
          {"Width", Int(137)},
          {"Height", Int(25)},
          {"Caption", Str(u"Расчитать")},
          {"TabOrder", Int(2)},
          {"OnClick", Id("Button1Click")}}},
        {"ComboBox1",
         "TComboBox",
         {{"Left", Int(92)},
          {"Top", Int(4)},
          {"Width", Int(57)},
          {"Height", Int(21)},
          {"Style", Id("csDropDown")},
          {"AutoComplete", Id("True")},
          {"ItemHeight", Int(13)},
          {"ItemIndex", Int(1)},
          {"TabOrder", Int(3)},
          {"Text", Str(u"МГц")},
          {"Items.Strings", ListOf({Str(u"кГц"), Str(u"МГц")})}}},
    };
    ASSERT_EQ(form.children.size(), children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        ExpectObject(form.children[i], children[i]);
        EXPECT_TRUE(form.children[i].children.empty());
    }
}

TEST_F(Unit1File, CrlfCopyReadsTheSameAsTheLfFile)
{
    ASSERT_EQ(text.find('\r'), std::string::npos);
    std::string crlf;
    for (char c : text)
        crlf += (c == '\n') ? "\r\n"s : std::string(1, c);
    ExpectSameTree(ReadDfm(crlf, "Unit1.dfm"), ReadDfm(text, "Unit1.dfm"));
}

TEST_F(Unit1File, CutAfterAnyWholeLineFailsAtTheFollowingLine)
{
    std::size_t cut = 0;
    for (int lines = 0; cut < text.size(); ++lines) {
        SCOPED_TRACE("first " + std::to_string(lines) + " lines");
        const Failure f = ReadExpectingError(std::string_view(text).substr(0, cut));
        ASSERT_TRUE(f.threw);
        EXPECT_EQ(f.line, lines + 1) << f.what;
        EXPECT_NE(f.what.find("end of file"), std::string::npos) << f.what;
        cut = text.find('\n', cut) + 1;
    }
}

TEST_F(Unit1File, CutAtAnyByteFailsCleanlyUntilTheFinalEnd)
{
    const TDfmObject whole = ReadDfm(text, "Unit1.dfm");
    const std::size_t complete = text.rfind("end") + 3;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE("first " + std::to_string(cut) + " bytes");
        const std::string_view prefix = std::string_view(text).substr(0, cut);
        if (cut < complete) {
            const Failure f = ReadExpectingError(prefix);
            ASSERT_TRUE(f.threw);
            EXPECT_GE(f.line, 1);
            EXPECT_LE(f.line, LineCount(prefix));
        } else {
            ExpectSameTree(ReadDfm(prefix, "Unit1.dfm"), whole);
        }
    }
}

// ---- values ----

TEST(DfmReader, KeepsKindsNamesAndLinesOfADocument)
{
    const TDfmObject f = ReadDfm("object F: TF\n"                       // 1
                                 "  Font.Style = [fsBold, fsItalic]\n"  // 2
                                 "  Ref = Form2.Button1\n"              // 3
                                 "  Items.Strings = (\n"                // 4
                                 "    'a'\n"                            // 5
                                 "    #1082'x' +\n"                     // 6
                                 "    'y'\n"                            // 7
                                 "    42 Ident)\n"                      // 8
                                 "  object C: TC\n"                     // 9
                                 "    Tag = -1\n"                       // 10
                                 "  end\n"                              // 11
                                 "end\n",
                                 "Test.dfm");
    EXPECT_EQ(f.line, 1);
    ASSERT_EQ(f.properties.size(), 3u);

    EXPECT_EQ(f.properties[0].name, "Font.Style");
    EXPECT_EQ(f.properties[0].line, 2);
    EXPECT_TRUE(SameValue(f.properties[0].value, SetOf({"fsBold", "fsItalic"}), false));

    EXPECT_TRUE(SameValue(f.properties[1].value, Id("Form2.Button1"), false));

    const TDfmValue& items = f.properties[2].value;
    EXPECT_EQ(f.properties[2].name, "Items.Strings");
    EXPECT_EQ(items.line, 4);
    EXPECT_TRUE(SameValue(items, ListOf({Str(u"a"), Str(u"кxy"), Int(42), Id("Ident")}), false)) << Show(items);
    ASSERT_EQ(items.list.size(), 4u);
    EXPECT_EQ(items.list[0].line, 5);
    EXPECT_EQ(items.list[1].line, 6);
    EXPECT_EQ(items.list[3].line, 8);

    ASSERT_EQ(f.children.size(), 1u);
    EXPECT_EQ(f.children[0].line, 9);
    ASSERT_EQ(f.children[0].properties.size(), 1u);
    EXPECT_EQ(f.children[0].properties[0].line, 10);
    EXPECT_TRUE(SameValue(f.children[0].properties[0].value, Int(-1), false));
}

struct ValueCase {
    const char* label;
    std::string text;  // what follows "V = "
    TDfmValue expected;
};

TEST(DfmReader, ReadsEachFormOfValue)
{
    const ValueCase cases[] = {
        {"zero", "0", Int(0)},
        {"negative", "-11", Int(-11)},
        {"leading zeros", "007", Int(7)},
        {"int32 max", "2147483647", Int(2147483647)},
        {"int32 min", "-2147483648", Int(-2147483647 - 1)},
        {"identifier", "clBtnFace", Id("clBtnFace")},
        {"empty set", "[]", SetOf({})},
        {"set without spaces", "[a,b]", SetOf({"a", "b"})},
        {"empty list", "()", ListOf({})},
        {"empty string", "''", Str(u"")},
        {"plain string", "'MS Sans Serif'", Str(u"MS Sans Serif")},
        {"doubled quote", "'it''s'", Str(u"it's")},
        {"only a quote", "''''", Str(u"'")},
        {"escapes then quoted", "#1056#1072'x'", Str(u"Раx")},
        {"control escapes", "'a'#13#10'b'", Str(u"a\r\nb")},
        {"nul escape", "#0", Str(u"\0"s)},
        {"largest escape", "#65535", Str(u"\xFFFF")},
        {"zero-padded escape", "#00065", Str(u"A")},
        {"continued over lines", "'a' +\n    'b' +\n    #1082", Str(u"abк")},
        {"continued on one line", "'a'+'b'", Str(u"ab")},
        {"surrogate pair", "#55357#56832", Str(u"\U0001F600")},
        {"pair split by continuation", "#55357 +\n    #56832", Str(u"\U0001F600")},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.label);
        const TDfmObject f = ReadDfm(Form("  V = " + c.text + "\n"), "Test.dfm");
        ASSERT_EQ(f.properties.size(), 1u);
        EXPECT_TRUE(SameValue(f.properties[0].value, c.expected, false))
            << Show(f.properties[0].value) << ", expected " << Show(c.expected);
        EXPECT_EQ(f.properties[0].value.line, 2);
    }
}

struct LayoutCase {
    const char* label;
    std::string text;
    int leftLine;
};

TEST(DfmReader, AcceptsLayoutVariations)
{
    const LayoutCase cases[] = {
        {"keywords in any case", "OBJECT F: TF\n  Left = 1\nEnd\n", 2},
        {"no final newline", "object F: TF\n  Left = 1\nend", 2},
        {"tabs, blank lines, trailing spaces", "\n\tobject F: TF   \n\n\tLeft\t=\t1 \n\nend\n\n", 4},
        {"no spaces around colon", "object F:TF\n  Left=1\nend\n", 2},
        {"crlf", "object F: TF\r\n  Left = 1\r\nend\r\n", 2},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.label);
        const TDfmObject f = ReadDfm(c.text, "Test.dfm");
        EXPECT_EQ(f.name, "F");
        EXPECT_EQ(f.className, "TF");
        ASSERT_EQ(f.properties.size(), 1u);
        EXPECT_EQ(f.properties[0].line, c.leftLine);
        EXPECT_TRUE(SameValue(f.properties[0].value, Int(1), false));
    }
}

TEST(DfmReader, FindPropertyIgnoresCaseAndMissesCleanly)
{
    const TDfmObject f = ReadDfm(Form("  Font.Name = 'Arial'\n  Left = 3\n"), "Test.dfm");
    const TDfmProperty* p = f.FindProperty("font.NAME");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->line, 2);
    EXPECT_EQ(f.FindProperty("Left"), &f.properties[1]);
    EXPECT_EQ(f.FindProperty("Font"), nullptr);
    EXPECT_EQ(f.FindProperty("Top"), nullptr);
}

// ---- errors ----

struct ErrorCase {
    const char* label;
    std::string text;
    int line;
    const char* fragment;
};

TEST(DfmReader, RejectsMalformedInputNamingTheLine)
{
    const ErrorCase cases[] = {
        // structure
        {"empty input", "", 1, "expected 'object'"},
        {"only blank lines", "\n\n", 3, "expected 'object'"},
        {"header only", "object F: TF\n", 2, "end of file"},
        {"inner end only", "object F: TF\n  object C: TC\n  end\n", 4, "object 'F' from line 1"},
        {"garbage after final end", "object F: TF\nend\nx\n", 3, "after the final 'end'"},
        {"one end too many", "object F: TF\nend\nend\n", 3, "after the final 'end'"},
        {"second root", "object F: TF\nend\nobject G: TG\nend\n", 3, "after the final 'end'"},
        {"text after end", "object F: TF\nend x\n", 2, "end of line"},
        {"no colon", "object F TF\nend\n", 1, "':'"},
        {"no class", "object F:\nend\n", 1, "class name"},
        {"no name", "object\nend\n", 1, "object name"},
        {"numeric name", "object 1: TF\nend\n", 1, "object name"},
        {"extra text in header", "object F: TF X\nend\n", 1, "end of line"},
        {"property after child", "object F: TF\n  object C: TC\n  end\n  Left = 1\nend\n", 4, "after a child"},
        {"object name reused", "object F: TF\n  object C: TC\n  end\n  object c: TD\n  end\nend\n", 4,
         "already used on line 2"},
        {"child named like root", "object F: TF\n  object F: TC\n  end\nend\n", 2, "already used on line 1"},
        {"inherited root", "inherited F: TF\nend\n", 1, "not supported"},
        {"inline child", Form("  inline C: TC\n  end\n"), 2, "not supported"},
        // properties
        {"missing '='", Form("  Left 5\n"), 2, "expected '='"},
        {"'=' on next line", Form("  Left\n  = 5\n"), 2, "expected '='"},
        {"no property name", Form("  = 5\n"), 2, "expected a property name"},
        {"value on next line", Form("  Left =\n  5\n"), 2, "missing value"},
        {"value missing at end of file", "object F: TF\n  Left =", 2, "missing value"},
        {"two properties on a line", Form("  Left = 1 Top = 2\n"), 2, "end of line"},
        {"end on a value line", Form("  Left = 1 end\n"), 2, "end of line"},
        {"keyword as value", Form("  Left = end\n"), 2, "expected a value"},
        {"repeated property", Form("  Left = 1\n  Top = 2\n  Left = 3\n"), 4, "repeated (first on line 2)"},
        {"repeated in other case", Form("  Font.Name = 'a'\n  font.name = 'b'\n"), 3, "repeated"},
        {"dangling dot", Form("  Font. = 1\n"), 2, "after '.'"},
        {"double dot", Form("  Font..Name = 1\n"), 2, "after '.'"},
        // tokens
        {"unknown character", Form("  Left = @\n"), 2, "unexpected character '@'"},
        {"control byte", Form("  Left = \x01\n"), 2, "0x01"},
        {"nul byte", "object F: TF\n  Left = 1\0\nend\n"s, 2, "0x00"},
        {"non-ASCII outside quotes", Form("  Caption = \xD0\x96\n"), 2, "0xD0"},
        {"lone carriage return", "object F: TF\r  Left = 1\nend\n", 1, "carriage return"},
        {"float", Form("  Left = 1.5\n"), 2, "floating"},
        {"exponent", Form("  Left = 1e5\n"), 2, "floating"},
        {"hexadecimal", Form("  Color = $FF\n"), 2, "hexadecimal"},
        {"binary data", Form("  Data = {0102}\n"), 2, "binary"},
        {"collection", Form("  Items = <\n  item\n  end>\n"), 2, "collections"},
        // integers
        {"int32 max + 1", Form("  Left = 2147483648\n"), 2, "32-bit"},
        {"int32 min - 1", Form("  Left = -2147483649\n"), 2, "32-bit"},
        {"eleven digits", Form("  Left = 99999999999\n"), 2, "32-bit"},
        {"beyond 64 bits", Form("  Left = 123456789012345678901234567890\n"), 2, "32-bit"},
        {"lone minus", Form("  Left = -\n"), 2, "'-'"},
        {"minus then space", Form("  Left = - 5\n"), 2, "'-'"},
        {"letters after digits", Form("  Left = 12abc\n"), 2, "malformed number"},
        {"explicit plus sign", Form("  Left = +5\n"), 2, "expected a value"},
        // strings
        {"unterminated at newline", Form("  Caption = 'abc\n"), 2, "unterminated string"},
        {"unterminated at crlf", Form("  Caption = 'abc\r\n"), 2, "unterminated string"},
        {"unterminated at end of file", "object F: TF\n  Caption = 'abc", 2, "unterminated string"},
        {"'#' alone", Form("  Caption = #\n"), 2, "'#' must be followed"},
        {"'#' before a quote", Form("  Caption = #'a'\n"), 2, "'#' must be followed"},
        {"hexadecimal escape", Form("  Caption = #$41\n"), 2, "'#' must be followed"},
        {"escape above 65535", Form("  Caption = #65536\n"), 2, "65535"},
        {"escape beyond 64 bits", Form("  Caption = #99999999999999999999999\n"), 2, "65535"},
        {"non-ASCII in quotes", Form("  Caption = '\xD0\x96'\n"), 2, "non-ASCII"},
        {"tab in quotes", Form("  Caption = 'a\tb'\n"), 2, "control character"},
        {"two strings with a space", Form("  Caption = 'a' 'b'\n"), 2, "end of line"},
        {"dangling '+' before end", Form("  Caption = 'a' +\n"), 2, "'+' must be followed"},
        {"'+' then a number", Form("  Caption = 'a' + 1\n"), 2, "'+' must be followed"},
        {"'+' at end of file", "object F: TF\n  Caption = 'a' +", 2, "'+' must be followed"},
        // surrogates
        {"lone high surrogate", Form("  Caption = #55296\n"), 2, "high surrogate"},
        {"lone low surrogate", Form("  Caption = #56320\n"), 2, "low surrogate"},
        {"high then letter", Form("  Caption = #55296'a'\n"), 2, "high surrogate"},
        {"pair reversed", Form("  Caption = #56320#55296\n"), 2, "low surrogate"},
        {"high then continued letter", Form("  Caption = #55357 +\n    'a'\n"), 2, "high surrogate"},
        {"high ends a continued string", Form("  Caption = 'a' +\n    #55357\n"), 3, "high surrogate"},
        {"low starts a continuation", Form("  Caption = 'a' +\n    #56832\n"), 3, "low surrogate"},
        {"pair split over list items", Form("  Items.Strings = (\n    #55357\n    #56832)\n"), 3, "high surrogate"},
        // sets and lists
        {"set closed by end", Form("  Font.Style = [fsBold\n"), 3, "expected ',' or ']'"},
        {"set trailing comma", Form("  Font.Style = [fsBold,]\n"), 2, "set element"},
        {"number in set", Form("  Font.Style = [1]\n"), 2, "set element"},
        {"set without commas", Form("  Font.Style = [a b]\n"), 2, "expected ',' or ']'"},
        {"set at end of file", "object F: TF\n  S = [a,", 2, "end of file"},
        {"list closed by end", Form("  Items.Strings = (\n    'a'\n"), 4, "no ')'"},
        {"list at end of file", "object F: TF\n  Items.Strings = (\n    'a'", 3, "end of file"},
        {"nested list", Form("  Items.Strings = ( ( 'a' ) )\n"), 2, "nested lists"},
        {"set in list", Form("  Items.Strings = ( [a] )\n"), 2, "sets inside lists"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.label);
        const Failure f = ReadExpectingError(c.text);
        ASSERT_TRUE(f.threw);
        EXPECT_EQ(f.line, c.line) << f.what;
        EXPECT_EQ(f.what.rfind("Test.dfm line " + std::to_string(c.line) + ": ", 0), 0u) << f.what;
        EXPECT_NE(f.what.find(c.fragment), std::string::npos) << f.what;
    }
}

std::string Nested(int depth, bool closed)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "object O" + std::to_string(i) + ": T\n";
    if (closed)
        for (int i = 0; i < depth; ++i)
            text += "end\n";
    return text;
}

int Depth(const TDfmObject& o) { return 1 + (o.children.empty() ? 0 : Depth(o.children[0])); }

TEST(DfmReader, LimitsNestingWithoutRecursingIntoIt)
{
    for (int depth : {1, DfmMaxDepth}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(Depth(ReadDfm(Nested(depth, true), "Test.dfm")), depth);
    }
    // The deepest closed nesting that still fits the size limit.
    const std::string deep = Nested(40000, true);
    ASSERT_LE(deep.size(), DfmMaxInputSize);
    for (const std::string& text : {Nested(DfmMaxDepth + 1, true), deep, Nested(50000, false)}) {
        SCOPED_TRACE(text.size());
        const Failure f = ReadExpectingError(text);
        ASSERT_TRUE(f.threw);
        EXPECT_EQ(f.line, DfmMaxDepth + 1) << f.what;
        EXPECT_NE(f.what.find("nested deeper"), std::string::npos) << f.what;
    }
}

TEST(DfmReader, RefusesInputOverOneMebibyte)
{
    std::string text = "object F: TF\nend\n";
    text.resize(DfmMaxInputSize, '\n');
    EXPECT_EQ(ReadDfm(text, "Test.dfm").name, "F");

    text += '\n';
    Failure f = ReadExpectingError(text);
    ASSERT_TRUE(f.threw);
    EXPECT_EQ(f.line, 1);
    EXPECT_NE(f.what.find("1 MiB"), std::string::npos) << f.what;

    // 100,000 nested objects cannot fit the limit, so they never reach the parser.
    f = ReadExpectingError(Nested(100000, true));
    ASSERT_TRUE(f.threw);
    EXPECT_EQ(f.line, 1);
    EXPECT_NE(f.what.find("1 MiB"), std::string::npos) << f.what;
}

}  // namespace
