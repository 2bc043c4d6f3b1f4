#include "vcl/rtl/Cp1251.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <iconv.h>
#include <cstring>

#include "vcl/rtl/Utf16.h"

namespace vcl {

namespace {

static_assert(std::endian::native == std::endian::little, "UTF-16LE is the native char16_t order here");

// One converter per direction, opened on first use and kept: opening costs
// far more than a conversion.
class TConverter {
public:
    TConverter(const char* to, const char* from) : handle_(iconv_open(to, from))
    {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw ECodePageError(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~TConverter() { iconv_close(handle_); }
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    // Converts all of `in`; at each unconvertible input calls onBad(in, left, out, outLeft),
    // which must consume input and may write a replacement.
    template <class OnBad>
    std::size_t Run(char* in, std::size_t inLeft, char* out, std::size_t outLeft, OnBad onBad)
    {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        const std::size_t outSize = outLeft;
        while (inLeft > 0) {
            if (iconv(handle_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
                break;
            if (errno != EILSEQ && errno != EINVAL)
                throw ECodePageError("iconv failed");
            onBad(in, inLeft, out, outLeft);
        }
        return outSize - outLeft;
    }

private:
    iconv_t handle_;
};

}  // namespace

AnsiString Utf16ToCp1251(std::u16string_view text)
{
    thread_local TConverter converter("CP1251", "UTF-16LE");
    // glibc drops the tag characters U+E0000..U+E007F without a word; nothing
    // beyond the BMP is in the code page, so each pair goes on as one
    // unmappable unit and comes out as one '?'.
    std::u16string input;
    input.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool pair = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
        input += pair ? u'\uFFFD' : text[i];
        i += pair ? 1 : 0;
    }
    AnsiString output(text.size(), '\0');
    const std::size_t written =
        converter.Run(reinterpret_cast<char*>(input.data()), input.size() * 2, output.data(), output.size(),
                      [](char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
                          // One '?' per unit: the pairs are single units by now, a lone half is one too.
                          const std::size_t skip = std::min<std::size_t>(2, inLeft);
                          in += skip;
                          inLeft -= skip;
                          *out++ = '?';
                          --outLeft;
                      });
    output.resize(written);
    return output;
}

std::u16string Cp1251ToUtf16(std::string_view text)
{
    thread_local TConverter converter("UTF-16LE", "CP1251");
    std::string input(text);
    std::u16string output(text.size(), u'\0');
    const std::size_t written =
        converter.Run(input.data(), input.size(), reinterpret_cast<char*>(output.data()), output.size() * 2,
                      [](char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
                          const char16_t replacement = u'\uFFFD';
                          ++in;
                          --inLeft;
                          std::memcpy(out, &replacement, 2);
                          out += 2;
                          outLeft -= 2;
                      });
    output.resize(written / 2);
    return output;
}

}  // namespace vcl
