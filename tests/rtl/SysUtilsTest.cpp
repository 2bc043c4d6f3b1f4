#include "vcl/rtl/SysUtils.h"

#include <filesystem>
#include <iterator>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/harness/UserLocale.h"

namespace {

using namespace std::string_view_literals;

// Both backends read their locale's point in UTF-16 and leave the rule to this.
TEST(SeparatorFromLocale, OneWindows1251CharacterOrThePoint)
{
    const struct {
        std::u16string_view point;
        char expected;
    } rows[] = {
        {u",", ','},           // ru_RU
        {u".", '.'},           // C
        {u"\u066B", '.'},      // Arabic decimal separator: outside Windows-1251
        {u"", '.'},            // none at all
        {u",,", '.'},          // more than one character
        {u"\U0001D7D8", '.'},  // a surrogate pair
        {u"?", '?'},           // the character itself, not a failed conversion
        {u"\0"sv, '.'},        // a NUL would end the program's texts
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(vcl::SeparatorFromLocale(rows[i].point), rows[i].expected);
    }
}

TEST(FileNames, ContractExamples)
{
    EXPECT_EQ(ExtractFileName("/usr/bin/prog"), "prog");
    EXPECT_EQ(ExtractFileName("prog"), "prog");
    EXPECT_EQ(ChangeFileExt("prog.exe", ""), "prog");
    EXPECT_EQ(ChangeFileExt("prog", ".ini"), "prog.ini");
    EXPECT_EQ(ChangeFileExt("/opt/a.b/prog", ""), "/opt/a.b/prog");
#ifdef _WIN32
    EXPECT_EQ(ExtractFileName("C:\\Apps\\prog.exe"), "prog.exe");
#endif
}

TEST(FileNames, DelimitersOfTheSystem)
{
    const struct {
        const char* path;
        const char* name;              // ExtractFileName
        const char* withoutExtension;  // ChangeFileExt(path, "")
    } rows[] = {
        {"/usr/bin/", "", "/usr/bin/"},
        {"/a.b/c.d.exe", "c.d.exe", "/a.b/c.d"},
        {"", "", ""},
#ifdef _WIN32
        {"C:prog.exe", "prog.exe", "C:prog"},
        {"C:\\a.b\\prog", "prog", "C:\\a.b\\prog"},
        {"C:/Apps/prog.exe", "prog.exe", "C:/Apps/prog"},
#else
        // A backslash is part of a name here.
        {"/opt/a\\b.c", "a\\b.c", "/opt/a\\b"},
#endif
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(ExtractFileName(row.path), row.name);
        EXPECT_EQ(ChangeFileExt(row.path, ""), row.withoutExtension);
    }
}

// Names of the format and of resources are ASCII; a locale's own capitals
// (tr_TR's dotted one for 'i') would make names nobody wrote.
void ExpectAsciiCapitals()
{
    const struct {
        std::string_view text;
        std::string_view capitals;
    } rows[] = {
        {"TFormi", "TFORMI"},
        {"Font.Name", "FONT.NAME"},
        {"az@[`{AZ09_", "AZ@[`{AZ09_"},  // the neighbours of the two alphabets stay
        {"мгц Ё", "мгц Ё"},              // Windows-1251 bytes are no ASCII letters
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(UpperCase(row.text), row.capitals);
        for (std::size_t i = 0; i < row.text.size(); ++i)
            EXPECT_EQ(UpCase(row.text[i]), row.capitals[i]);
    }
}

TEST(UpperCase, AsciiLettersOnly) { ExpectAsciiCapitals(); }

TEST(UpperCase, AsciiLettersOnlyUnderATurkishLocale)
{
    const TTurkishLocale turkish;
    if (!turkish.InForce())
        GTEST_SKIP() << "no tr_TR.UTF-8 locale, nor its sources to make it from";
    ExpectAsciiCapitals();
}

// CMake knows where it put this test; the system must say the same.
TEST(ExecutablePath, NamesThisTestsOwnFile)
{
    const AnsiString path = vcl::ExecutablePath();
    EXPECT_EQ(ExtractFileName(path), std::filesystem::path(QW_TEST_FILE).filename().string());
#ifndef _WIN32
    EXPECT_EQ(path, std::filesystem::canonical(QW_TEST_FILE).string());
#endif
}

}  // namespace
