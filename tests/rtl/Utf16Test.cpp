// The file system's names as UTF-8, read strictly, against the header's
// examples and against the system's own strict decoder.
#include "vcl/rtl/Utf16.h"

#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

// The system's reading of `text`: glibc's iconv, or Windows' own with
// MB_ERR_INVALID_CHARS; both refuse what RFC 3629 does not allow.
std::optional<std::u16string> SystemReading(const std::string& text)
{
    if (text.empty())
        return std::u16string();
#ifdef _WIN32
    const int n =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        reinterpret_cast<wchar_t*>(out.data()), n);
    return out;
#else
    static iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string in = text;
    std::u16string out(text.size() + 1, u'\0');
    char* from = in.data();
    std::size_t fromLeft = in.size();
    char* to = reinterpret_cast<char*>(out.data());
    std::size_t toLeft = out.size() * 2;
    if (iconv(converter, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - toLeft / 2);
    return out;
#endif
}

TEST(Utf8ToUtf16, ContractExamples)
{
    EXPECT_EQ(vcl::Utf8ToUtf16("\xD0\xBA"), std::u16string(u"к"));
    EXPECT_EQ(vcl::Utf8ToUtf16("\xF0\x9F\x98\x80"), std::u16string(u"\U0001F600"));
    EXPECT_EQ(vcl::Utf8ToUtf16(""), std::u16string());
}

TEST(Utf8ToUtf16, RefusesWhatIsNotUtf8)
{
    const char* const rows[] = {
        "\x80",              // a continuation byte first
        "\xC0\xAF",          // overlong '/'
        "\xE0\x80\xAF",      // overlong again
        "\xED\xA0\x80",      // a surrogate, U+D800
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF5\x80\x80\x80",  // a lead byte that never begins anything
        "\xD0",              // cut short
        "/opt/\xE2\x82",     // cut short at the end of a path
        "\xFF",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::string(row)));
        EXPECT_EQ(vcl::Utf8ToUtf16(row), std::nullopt);
    }
}

// Random strings of the bytes that decide a sequence's fate, fixed seed:
// the same answer as the system's decoder, to the code unit.
TEST(Utf8ToUtf16, AgreesWithTheSystemsDecoder)
{
    const unsigned char bytes[] = {0x00, 0x2F, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                   0xC0, 0xC1, 0xC2, 0xD0, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                   0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF8, 0xFE, 0xFF};
    std::mt19937 random(20261225);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof bytes - 1), length(1, 6);
    int valid = 0;
    for (int round = 0; round < 200000; ++round) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n)
            text += static_cast<char>(bytes[pick(random)]);
        const std::optional<std::u16string> expected = SystemReading(text);
        valid += expected.has_value();
        ASSERT_EQ(vcl::Utf8ToUtf16(text), expected) << ::testing::PrintToString(text);
    }
    // The strings must have reached both answers, not only refusals.
    EXPECT_GT(valid, 1000);
}

}  // namespace
