// Writes the keyboard paths of tests/program/KeyboardPaths.h as JSON, for
// the page's suite to walk in the browsers: one table for every backend.
// The table's texts are Windows-1251, as the program's; written as UTF-8.
#include <cstdio>
#include <string>

#include "tests/program/KeyboardPaths.h"
#include "vcl/rtl/Cp1251.h"

namespace {

using keyboard_paths::TKey;
using keyboard_paths::TOutcome;

const char* KeyName(TKey key)
{
    switch (key) {
    case TKey::Tab:
        return "Tab";
    case TKey::Enter:
        return "Enter";
    case TKey::Escape:
        return "Escape";
    case TKey::Space:
        return "Space";
    case TKey::Up:
        return "ArrowUp";
    case TKey::Down:
        return "ArrowDown";
    case TKey::AltDown:
        return "Alt+ArrowDown";
    case TKey::Backspace:
        return "Backspace";
    }
    return "";
}

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char16_t c : vcl::Cp1251ToUtf16(text)) {
        if (c == u'"' || c == u'\\')
            out += '\\';
        // The code page's characters are all in the Basic Multilingual Plane.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out + "\"";
}

const char* OutcomeName(TOutcome outcome)
{
    switch (outcome) {
    case TOutcome::Megahertz:
        return "megahertz";
    case TOutcome::Kilohertz:
        return "kilohertz";
    case TOutcome::Message:
        return "message";
    }
    return "";
}

}  // namespace

int main()
{
    std::string json = "{\"lengths\": {\"earlier\": " + Quoted(keyboard_paths::EarlierLength(',')) +
                       ", \"megahertz\": " + Quoted(keyboard_paths::ExpectedLength(TOutcome::Megahertz, ',')) +
                       ", \"kilohertz\": " + Quoted(keyboard_paths::ExpectedLength(TOutcome::Kilohertz, ',')) +
                       "},\n \"paths\": [\n";
    bool first = true;
    for (const keyboard_paths::TKeyPath& path : keyboard_paths::Paths()) {
        json += first ? "  " : ",\n  ";
        first = false;
        json += "{\"name\": " + Quoted(path.name) + ", \"steps\": [";
        for (std::size_t i = 0; i < path.steps.size(); ++i) {
            const keyboard_paths::TStep& step = path.steps[i];
            json += i > 0 ? ", " : "";
            json += step.isText ? "{\"text\": " + Quoted(step.text) + "}"
                                : "{\"key\": " + Quoted(KeyName(step.key)) + "}";
        }
        json += "], \"unit\": " + Quoted(path.unit) + ", \"itemIndex\": " + std::to_string(path.itemIndex) +
                ", \"outcome\": " + Quoted(OutcomeName(path.outcome)) + ", \"press\": " +
                Quoted(KeyName(path.press)) + ", \"dismiss\": " + Quoted(KeyName(path.dismiss)) + "}";
    }
    json += "\n]}\n";
    std::fputs(json.c_str(), stdout);
    return 0;
}
