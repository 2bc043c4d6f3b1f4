/*
 * Hands arbitrary bytes to ReadDfm and aborts if the outcome breaks a rule. A returned tree goes
 * to CheckObject, which calls itself for the children and passes property values to CheckValue.
 * The line count of the same bytes is the upper bound for line numbers, in the tree and in an
 * error alike.
 */
#include "vcl/rtl/DfmReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Lines are counted as line feeds + 1: the line an error at end of file is on.
int LineCount(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1; }

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

bool WellFormedUtf16(const std::u16string& s)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0xDC00 && s[i] <= 0xDFFF)
            return false;
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF)
                return false;
            // Steps over the low half of a pair, which the first test would otherwise take for a
            // lone surrogate.
            ++i;
        }
    }
    return true;
}

void CheckValue(const TDfmValue& v, int lines, bool inList)
{
    Require(v.line >= 1 && v.line <= lines);
    switch (v.kind) {
    case TDfmValue::Kind::Integer:
        Require(v.integer >= INT32_MIN && v.integer <= INT32_MAX);
        break;
    case TDfmValue::Kind::Identifier:
        Require(!v.identifier.empty());
        break;
    case TDfmValue::Kind::String:
        Require(WellFormedUtf16(v.string));
        break;
    case TDfmValue::Kind::Set:
        Require(!inList);
        break;
    case TDfmValue::Kind::List:
        // Items are checked with inList true, so a list or set inside a list aborts and this
        // recursion stays one level deep.
        Require(!inList);
        for (const TDfmValue& item : v.list)
            CheckValue(item, lines, true);
        break;
    }
}

void CheckObject(const TDfmObject& o, int lines, int depth)
{
    Require(depth <= DfmMaxDepth);
    Require(o.line >= 1 && o.line <= lines);
    Require(!o.name.empty() && !o.className.empty());
    for (const TDfmProperty& p : o.properties) {
        Require(p.line >= o.line && p.line <= lines && !p.name.empty());
        CheckValue(p.value, lines, false);
    }
    for (const TDfmObject& child : o.children) {
        // A property may share its object's line, but a child has to start on a later one.
        Require(child.line > o.line);
        CheckObject(child, lines, depth + 1);
    }
}

}  // namespace

// Either a tree whose lines lie in the input, or exactly one EDfmError naming
// a line of it; any other exception is a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = LineCount(text);
    try {
        const TDfmObject root = ReadDfm(text, "fuzz.dfm");
        // The root counts as depth 1. A failed check aborts rather than throws, so the handlers
        // below cannot swallow it.
        CheckObject(root, lines, 1);
    } catch (const EDfmError& e) {
        Require(e.Line() >= 1 && e.Line() <= lines);
    } catch (...) {
        std::abort();
    }
    return 0;
}
