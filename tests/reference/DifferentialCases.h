#pragma once

#include <string>
#include <vector>

namespace differential {

// One generated input of the calculation: a frequency text and a unit text,
// both Windows-1251 bytes, and the kind of input it was made as.
struct Case {
    const char* category;
    std::string text;
    std::string unit;
};

constexpr long DefaultCases = 23500;  // the categories' shares add up to this

// total inputs written with the decimal separator sep ('.' or ','), each
// category keeping its share of the default. The seed is fixed and the
// mapping from the engine's output is our own, so every library and platform
// gets the same inputs: Cases(',', 10) is the same ten texts everywhere.
// Needs GMP, so it is built only where the exact reference is.
std::vector<Case> Cases(char sep, long total = DefaultCases);

// For failure messages: printable ASCII as it is, every other byte as \xHH.
//   Escape("1,5") == "\"1,5\"", Escape("\xEA\xC3\xF6") == "\"\\xEA\\xC3\\xF6\""
inline std::string Escape(const std::string& s)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && c != '\\' && c != '"') {
            out += c;
        } else {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out + "\"";
}

}  // namespace differential
