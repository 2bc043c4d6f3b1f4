// The locale the program runs in once the layer has started the toolkit:
// a UTF-8 character type under any user locale, with no word from the
// toolkit about it, and the user's numbers and messages as they were set.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vcl/forms/Forms.h"
#include "vcl/rtl/SysUtils.h"

namespace {

// A locale whose character type is not UTF-8, made by the suite itself:
// Debian installs only the UTF-8 ones it is asked for.
constexpr const char* kMadeLocale = "ru_RU.KOI8-R";

struct Row {
    const char* name;
    std::vector<std::pair<const char*, const char*>> environment;
    bool needsMadeLocale;
    // What the program then runs with: the C library's LC_NUMERIC and
    // LC_MESSAGES, and the layer's decimal separator.
    const char* numeric;
    const char* messages;
    char separator;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const Row kRows[] = {
    {"LcAllC", {{"LC_ALL", "C"}, {"LANG", "ru_RU.UTF-8"}}, false, "C", "C", '.'},
    {"LcAllKoi8r", {{"LC_ALL", kMadeLocale}}, true, kMadeLocale, kMadeLocale, ','},
    // Without LC_ALL each category keeps its own variable.
    {"LangKoi8rNumericC", {{"LANG", kMadeLocale}, {"LC_NUMERIC", "C"}}, true, "C", kMadeLocale, '.'},
    {"CtypeCLangRu", {{"LC_CTYPE", "C"}, {"LANG", "ru_RU.UTF-8"}}, false, "ru_RU.UTF-8", "ru_RU.UTF-8", ','},
    {"LcAllRuUtf8", {{"LC_ALL", "ru_RU.UTF-8"}}, false, "ru_RU.UTF-8", "ru_RU.UTF-8", ','},
};

constexpr const char* kLocaleVariables[] = {"LC_ALL",       "LANG",           "LANGUAGE",          "LC_CTYPE",
                                            "LC_COLLATE",   "LC_MESSAGES",    "LC_MONETARY",       "LC_NUMERIC",
                                            "LC_TIME",      "LC_PAPER",       "LC_NAME",           "LC_ADDRESS",
                                            "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION", "LOCPATH"};

class CharacterType : public ::testing::TestWithParam<Row> {
protected:
    static void SetUpTestSuite()
    {
        std::string folder = ::testing::TempDir() + "CharacterTypeTest.XXXXXX";
        if (mkdtemp(folder.data()) == nullptr)
            return;
        // A session has one; without it Qt says so on standard error.
        runtime_ = folder + "/runtime";
        mkdir(runtime_.c_str(), 0700);
        const std::string command = "localedef -i ru_RU -f KOI8-R " + folder + "/" + kMadeLocale + " >&2";
        if (std::system(command.c_str()) == 0)
            madeLocales_ = folder;
        folder_ = folder;
    }

    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

    // In the child of a death test: the row's environment, the layer's
    // start on the offscreen platform, then the locale it left, as one line
    // of standard error.
    [[noreturn]] static void StartAndReport(const Row& row)
    {
        for (const char* variable : kLocaleVariables)
            unsetenv(variable);
        for (const auto& [variable, value] : row.environment)
            setenv(variable, value, 1);
        if (row.needsMadeLocale)
            setenv("LOCPATH", madeLocales_.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        Application->Initialize();
        std::fprintf(stderr, "%s %s %s %c\n", nl_langinfo(CODESET), std::setlocale(LC_NUMERIC, nullptr),
                     std::setlocale(LC_MESSAGES, nullptr), DecimalSeparator);
        std::fflush(stderr);
        std::_Exit(0);
    }

    static inline std::string folder_;
    static inline std::string madeLocales_;
    static inline std::string runtime_;
};

// Qt 6.5 and later warn on standard error when they find the character type
// not UTF-8; Qt 6.4 keeps it as it is: either way the line alone shows.
TEST_P(CharacterType, IsUtf8AndTheUsersNumbersStay)
{
    const Row& row = GetParam();
    if (row.needsMadeLocale) {
        ASSERT_FALSE(madeLocales_.empty()) << "localedef could not make " << kMadeLocale;
    }
    const std::string expected = std::string("UTF-8 ") + row.numeric + " " + row.messages + " " + row.separator + "\n";
    EXPECT_EXIT(StartAndReport(row), ::testing::ExitedWithCode(0), ::testing::Eq(expected));
}

INSTANTIATE_TEST_SUITE_P(Rows, CharacterType, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
