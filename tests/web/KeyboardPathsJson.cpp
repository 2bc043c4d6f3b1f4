// Writes the keyboard paths of tests/program/KeyboardPaths.h as JSON, for
// the page's suite to walk in the browsers: one table for every backend.
// Compiled for the build machine, with the texts in UTF-8 as the page has them.
#include <cstdio>
#include <string>

#include "tests/program/KeyboardPaths.h"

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
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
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
