// Reads quarterwave.exe's version resource back the way Explorer's Properties
// and Task Manager do: GetFileVersionInfoW, then VerQueryValueW.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef QW_PROGRAM
#error "QW_PROGRAM must name quarterwave.exe"
#endif

namespace {

class VersionInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const DWORD size = GetFileVersionInfoSizeW(path_.c_str(), nullptr);
        ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
        block_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path_.c_str(), 0, size, block_.data()));
    }

    // The value under sub_block, or an empty span when there is none.
    std::pair<const void*, UINT> Query(const std::wstring& sub_block)
    {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block_.data(), sub_block.c_str(), &value, &length))
            return {nullptr, 0};
        return {value, length};
    }

    std::wstring String(const std::wstring& name)
    {
        const auto [value, length] = Query(L"\\StringFileInfo\\041904B0\\" + name);
        if (value == nullptr)
            return L"<none>";
        // The length counts the terminating NUL.
        return std::wstring(static_cast<const wchar_t*>(value), length > 0 ? length - 1 : 0);
    }

    std::wstring path_ = L"" QW_PROGRAM;
    std::vector<unsigned char> block_;
};

std::wstring Widen(const char* ascii) { return std::wstring(ascii, ascii + std::strlen(ascii)); }

// Windows picks the string table the Translation entry names: Russian, UTF-16.
TEST_F(VersionInfoTest, TranslationNamesTheRussianUnicodeTable)
{
    const auto [value, length] = Query(L"\\VarFileInfo\\Translation");
    ASSERT_NE(value, nullptr);
    ASSERT_GE(length, 4u);
    const auto* pair = static_cast<const WORD*>(value);
    EXPECT_EQ(pair[0], 0x0419);
    EXPECT_EQ(pair[1], 1200);
}

TEST_F(VersionInfoTest, StringsAreTheProgramsOwn)
{
    const struct {
        const wchar_t* name;
        std::wstring expected;
    } rows[] = {
        // The name Task Manager and the file's Properties show.
        {L"FileDescription", L"Расчет длинны антены"}, {L"ProductName", L"quarterwave"},
        {L"FileVersion", Widen(QW_VERSION)},           {L"ProductVersion", Widen(QW_VERSION)},
        {L"OriginalFilename", L"quarterwave.exe"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "value " << std::string(row.name, row.name + wcslen(row.name)));
        EXPECT_EQ(String(row.name), row.expected);
    }
    EXPECT_NE(String(L"LegalCopyright").find(L"the quarterwave authors"), std::wstring::npos);
    EXPECT_NE(String(L"LegalCopyright").find(L"MIT"), std::wstring::npos);
}

// The numeric version is what installers and the loader compare.
TEST_F(VersionInfoTest, FixedVersionIsTheProjectVersion)
{
    const auto [value, length] = Query(L"\\");
    ASSERT_NE(value, nullptr);
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(QW_VERSION_MINOR, QW_VERSION_MAJOR)));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, QW_VERSION_PATCH)));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

}  // namespace
