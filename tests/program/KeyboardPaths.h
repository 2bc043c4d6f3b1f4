#ifndef TESTS_PROGRAM_KEYBOARDPATHS_H
#define TESTS_PROGRAM_KEYBOARDPATHS_H

// Keyboard paths through the form, shared by the window suites of both
// backends. Each row starts from a fresh window with the worked example's
// frequency typed into the focused Edit1 and an earlier length in Edit2, then
// gives its steps. The units are the form file's (tests/harness/FormFacts.h):
// the designed item, and the one before it, кГц.
// Afterwards the unit box must read `unit` (and `itemIndex`), Edit2 must
// still hold the earlier length (no step calculates), and `press` on the
// focused Button1 must give `outcome`. A wrong unit that shows no message is
// the fault these catch: "145" kHz and "145" MHz differ by a factor of 1000.
#include <vector>

#include "tests/harness/FormFacts.h"
#include "vcl/rtl/System.h"

namespace keyboard_paths {

enum class TKey { Tab, Enter, Escape, Space, Up, Down, AltDown, Backspace };

// A key, or text typed as a user types it, one character at a time.
struct TStep {
    TStep(TKey k) : key(k) {}
    TStep(const char* t) : isText(true), text(t) {}
    TStep(const AnsiString& t) : isText(true), text(t) {}

    TKey key = TKey::Tab;
    bool isText = false;
    AnsiString text;
};

enum class TOutcome {
    Megahertz,  // Edit2 reads the worked example's length (the regional separator in place of '.')
    Kilohertz,  // Edit2 reads "517,241379310345", the same frequency in кГц
    // One data-check box, opened with the focus on its OK and closed by
    // `dismiss`; Edit2 keeps the earlier length, and the focus is back on
    // Button1.
    Message,
};

struct TKeyPath {
    const char* name;
    std::vector<TStep> steps;
    AnsiString unit;
    int itemIndex;
    TOutcome outcome;
    TKey press = TKey::Space;    // on the focused Button1
    TKey dismiss = TKey::Enter;  // in the box, for a Message
};

// What Edit2 holds before the keys: a length of its own, so that a path which
// clears the field or writes into it does not look like one that keeps it.
inline AnsiString EarlierLength(char separator)
{
    AnsiString text = "0,75";
    text[1] = separator;
    return text;
}

inline AnsiString ExpectedLength(TOutcome outcome, char separator)
{
    if (outcome == TOutcome::Megahertz)
        return form_facts::Ansi(form_facts::ExampleLengthWith(static_cast<unsigned char>(separator)));
    AnsiString text = "517,241379310345";
    text[3] = separator;
    return text;
}

// Tab walks Edit1, Edit2, Button1, ComboBox1: three Tabs reach the unit box,
// whose whole text is then selected. Enter in a field is no click: only the
// focused button takes it.
inline std::vector<TKeyPath> Paths()
{
    using enum TKey;
    const form_facts::TUnits& units = form_facts::Units();
    const int designed = units.designed;
    const AnsiString MHz = form_facts::Ansi(units.DesignedItem());
    const AnsiString KHz = form_facts::Ansi(units.items.at(static_cast<std::size_t>(designed - 1)));
    const int kHzIndex = designed - 1;
    // Typed texts made from UTF-16: a header's plain literals are not in the
    // code page where the compiler cannot be told to write them so (wasm32).
    const AnsiString ka = form_facts::Ansi(u"к"), em = form_facts::Ansi(u"м"), hertz = form_facts::Ansi(u"Гц");
    return {
        {"EnterInTheBox", {Tab, Tab, Tab, Enter}, MHz, designed, TOutcome::Megahertz},
        {"EscapeInTheBox", {Tab, Tab, Tab, Escape}, MHz, designed, TOutcome::Megahertz},
        {"TabThroughTheBox", {Tab, Tab, Tab, Tab}, MHz, designed, TOutcome::Megahertz},
        {"UpPicksKilohertz", {Tab, Tab, Tab, Up}, KHz, kHzIndex, TOutcome::Kilohertz},
        {"DownStaysOnTheLastItem", {Tab, Tab, Tab, Down}, MHz, designed, TOutcome::Megahertz},
        {"UpThenDownComesBack", {Tab, Tab, Tab, Up, Down}, MHz, designed, TOutcome::Megahertz},
        {"UpThenEnter", {Tab, Tab, Tab, Up, Enter}, KHz, kHzIndex, TOutcome::Kilohertz},
        {"ListOpenedAndClosedWithEnter", {Tab, Tab, Tab, AltDown, Enter}, MHz, designed, TOutcome::Megahertz},
        {"ListOpenedAndClosedWithEscape", {Tab, Tab, Tab, AltDown, Escape}, MHz, designed, TOutcome::Megahertz},
        {"ListOpenedUpEnter", {Tab, Tab, Tab, AltDown, Up, Enter}, KHz, kHzIndex, TOutcome::Kilohertz},
        {"TypedKaCompletesToKilohertz", {Tab, Tab, Tab, ka, Enter}, KHz, kHzIndex, TOutcome::Kilohertz},
        {"TypedEmCompletesToMegahertz", {Tab, Tab, Tab, em, Tab}, MHz, designed, TOutcome::Megahertz},
        {"TypedWholeMegahertz", {Tab, Tab, Tab, MHz.c_str(), Tab}, MHz, designed, TOutcome::Megahertz},
        {"TypedWholeKilohertz", {Tab, Tab, Tab, KHz.c_str(), Tab}, KHz, kHzIndex, TOutcome::Kilohertz},
        {"EmptiedUnit", {Tab, Tab, Tab, Backspace, Tab}, "", -1, TOutcome::Message},
        {"TypedHertzIsNoUnit", {Tab, Tab, Tab, hertz, Tab}, hertz, -1, TOutcome::Message, Space, Space},
        {"BoxClosedWithEscape", {Tab, Tab, Tab, Backspace, Tab}, "", -1, TOutcome::Message, Space, Escape},
        {"EnterOnTheButton", {}, MHz, designed, TOutcome::Megahertz, Enter},
        {"EnterOnTheButtonWithKilohertz", {Tab, Tab, Tab, Up, Tab}, KHz, kHzIndex, TOutcome::Kilohertz, Enter},
        {"EnterOnTheButtonBringsTheBox", {Tab, Tab, Tab, "MHz", Tab}, "MHz", -1, TOutcome::Message, Enter, Escape},
        {"EnterOnTheButtonAndInTheBox", {Tab, Tab, Tab, Backspace, Tab}, "", -1, TOutcome::Message, Enter, Enter},
        {"EnterInEdit1", {Enter}, MHz, designed, TOutcome::Megahertz},
        {"EnterInEdit2", {Tab, Enter}, MHz, designed, TOutcome::Megahertz},
    };
}

}  // namespace keyboard_paths

#endif
