// The C library's character type, UTF-8 whatever the user's locale.
#include <cstdlib>
#include <string>

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include "vcl/qt/QtNative.h"

namespace vcl::qt {

namespace {

bool IsUtf8(const char* codeset) { return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0; }

// The codeset of the character type that `name` gives `categories`, from the
// environment for ""; empty when a locale it names is not installed.
std::string Codeset(int categories, const char* name)
{
    const locale_t locale = newlocale(categories, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return {};
    std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return codeset;
}

// What setlocale reads for each category but LC_CTYPE, in glibc.
constexpr const char* OtherCategories[] = {"LC_COLLATE",   "LC_MESSAGES",    "LC_MONETARY",      "LC_NUMERIC",
                                           "LC_TIME",      "LC_PAPER",       "LC_NAME",          "LC_ADDRESS",
                                           "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

}  // namespace

void ChooseUtf8CharacterType()
{
    // A locale that is not installed fails setlocale for every category:
    // the toolkit runs in "C" then, whatever this sets.
    const std::string codeset = Codeset(LC_ALL_MASK, "");
    if (codeset.empty() || IsUtf8(codeset.c_str()))
        return;
    const std::string all = Env("LC_ALL");
    const std::string user = !all.empty() ? all : !Env("LC_CTYPE").empty() ? Env("LC_CTYPE") : Env("LANG");
    // The same language's letters where installed (ru_RU.KOI8-R to
    // ru_RU.UTF-8), as Qt 6.8 picks; otherwise C.UTF-8.
    const std::string language = user.substr(0, user.find_first_of(".@"));
    std::string choice = language + ".UTF-8";
    if (language.empty() || !IsUtf8(Codeset(LC_CTYPE_MASK, choice.c_str()).c_str()))
        choice = "C.UTF-8";
    if (!IsUtf8(Codeset(LC_CTYPE_MASK, choice.c_str()).c_str()))
        return;
    // LC_ALL overrides LC_CTYPE: each other category takes its value in its
    // own variable instead, where the C library and QLocale read it alike.
    if (!all.empty()) {
        for (const char* category : OtherCategories)
            setenv(category, all.c_str(), 1);
        unsetenv("LC_ALL");
    }
    setenv("LC_CTYPE", choice.c_str(), 1);
}

}  // namespace vcl::qt
