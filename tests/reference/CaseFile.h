#pragma once

// Inputs of the calculation and the exact reference's answers, written where
// GMP is (Linux) and read where it is not (the Windows build under Wine).
// One line per input, tab-separated:
//
//   separator  category  unit  text  answer
//
// unit, text and answer written by Encode, which keeps the NUL, tab and
// newline bytes of the generated texts; answer "\none" where the calculation
// must fail, which Encode never writes. The last line is "end" and the number
// of inputs, so that a file cut short is told from a whole one:
//
//   FormatLine({',', "plain", "\xCC\xC3\xF6", "145", "0,517241379310345"})
//     == ",\tplain\t\\xCC\\xC3\\xF6\t145\t0,517241379310345"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace differential {

struct StoredCase {
    char sep = '.';
    std::string category;
    std::string unit;
    std::string text;
    std::optional<std::string> answer;  // none: the calculation fails
};

// Printable ASCII but the backslash stays as it is; every other byte is \xHH.
inline std::string Encode(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && c != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 15];
        }
    }
    return out;
}

inline std::optional<std::string> Decode(std::string_view text)
{
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b >= 0x7F)
            return std::nullopt;
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        if (i + 3 >= text.size() || text[i + 1] != 'x')
            return std::nullopt;
        const int high = nibble(text[i + 2]), low = nibble(text[i + 3]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 3;
    }
    return bytes;
}

inline constexpr std::string_view NoAnswer = "\\none";

inline std::string FormatLine(const StoredCase& c)
{
    return std::string(1, c.sep) + '\t' + c.category + '\t' + Encode(c.unit) + '\t' + Encode(c.text) + '\t' +
           (c.answer ? Encode(*c.answer) : std::string(NoAnswer));
}

// None for a line that is not of the form above.
inline std::optional<StoredCase> ParseLine(std::string_view line)
{
    std::string_view fields[5];
    std::size_t count = 0;
    for (std::size_t from = 0;; ++count) {
        const std::size_t tab = line.find('\t', from);
        if (count < 5)
            fields[count] = line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from);
        if (tab == std::string_view::npos)
            break;
        from = tab + 1;
    }
    if (count != 4 || fields[0].size() != 1 || (fields[0][0] != ',' && fields[0][0] != '.'))
        return std::nullopt;
    StoredCase c;
    c.sep = fields[0][0];
    c.category = fields[1];
    const std::optional<std::string> unit = Decode(fields[2]), text = Decode(fields[3]);
    if (!unit || !text)
        return std::nullopt;
    c.unit = *unit;
    c.text = *text;
    if (fields[4] != NoAnswer) {
        c.answer = Decode(fields[4]);
        if (!c.answer)
            return std::nullopt;
    }
    return c;
}

}  // namespace differential
