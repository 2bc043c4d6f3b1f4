#ifndef VCL_DFMREADER_H
#define VCL_DFMREADER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/SysUtils.h"

// Reader of the textual form-definition format (.dfm). Standard library only,
// so it can be tested and fuzzed without the toolkit. Names live in the global
// namespace with T/E prefixes, like the rest of vcl/.

// Limits that keep hostile input from costing unbounded stack or memory.
inline constexpr int DfmMaxDepth = 32;                    // objects, root included
inline constexpr std::size_t DfmMaxInputSize = 1u << 20;  // bytes

struct TDfmValue {
    enum class Kind { Integer, Identifier, String, Set, List };

    Kind kind = Kind::Integer;
    std::int64_t integer = 0;      // Integer: always within the 32-bit range
    std::string identifier;        // Identifier: bsSingle, True, Button1Click, ...
    std::u16string string;         // String: UTF-16 code units, surrogates paired
    std::vector<std::string> set;  // Set: [fsBold, fsItalic]
    std::vector<TDfmValue> list;   // List: ( 'a' 'b' ); items are never Set or List
    int line = 0;                  // where the value starts
};

struct TDfmProperty {
    std::string name;  // may be dotted: Font.Name, Items.Strings
    TDfmValue value;
    int line = 0;
};

struct TDfmObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<TDfmProperty> properties;  // in file order
    std::vector<TDfmObject> children;      // in file (creation) order

    // Names compare without regard to ASCII case, as in the format itself.
    const TDfmProperty* FindProperty(std::string_view propertyName) const;
};

// Class, property and value names of the format ignore ASCII case:
// SameDfmName("Font.Name", "font.name") and SameDfmName("TEdit", "TEDIT").
bool SameDfmName(std::string_view a, std::string_view b);

class EDfmError : public Exception {
public:
    // what() reads "<sourceName> line <line>: <reason>".
    EDfmError(std::string_view sourceName, int line, std::string_view reason);
    int Line() const { return line_; }

private:
    int line_;
};

// Reads one top-level object. Text is ASCII with LF or CRLF line ends; the
// only exception thrown is EDfmError, naming the first offending line.
TDfmObject ReadDfm(std::string_view text, std::string_view sourceName);

#endif
