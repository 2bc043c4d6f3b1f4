#ifndef TESTS_PROGRAM_KEYBOARDPATHS_H
#define TESTS_PROGRAM_KEYBOARDPATHS_H

// Keyboard paths through the form, shared by the window suites of both
// backends. Each row starts from a fresh window with "145" typed into the
// focused Edit1 and an earlier length in Edit2, then gives its steps.
// Afterwards the unit box must read `unit` (and `itemIndex`), Edit2 must
// still hold the earlier length (no step calculates), and `press` on the
// focused Button1 must give `outcome`. A wrong unit that shows no message is
// the fault these catch: "145" kHz and "145" MHz differ by a factor of 1000.
#include <vector>

#include "vcl/rtl/System.h"

namespace keyboard_paths {

enum class TKey { Tab, Enter, Escape, Space, Up, Down, AltDown, Backspace };

// A key, or text typed as a user types it, one character at a time.
struct TStep {
    TStep(TKey k) : key(k) {}
    TStep(const char* t) : isText(true), text(t) {}

    TKey key = TKey::Tab;
    bool isText = false;
    AnsiString text;
};

enum class TOutcome {
    Megahertz,  // Edit2 reads "0,517241379310345" (the regional separator in place of ',')
    Kilohertz,  // Edit2 reads "517,241379310345"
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
    AnsiString text = outcome == TOutcome::Megahertz ? "0,517241379310345" : "517,241379310345";
    for (char& c : text)
        if (c == ',')
            c = separator;
    return text;
}

// Tab walks Edit1, Edit2, Button1, ComboBox1: three Tabs reach the unit box,
// whose whole text is then selected. Enter in a field is no click: only the
// focused button takes it.
inline std::vector<TKeyPath> Paths()
{
    using enum TKey;
    const AnsiString KHz = "кГц";
    const AnsiString MHz = "МГц";
    return {
        {"EnterInTheBox", {Tab, Tab, Tab, Enter}, MHz, 1, TOutcome::Megahertz},
        {"EscapeInTheBox", {Tab, Tab, Tab, Escape}, MHz, 1, TOutcome::Megahertz},
        {"TabThroughTheBox", {Tab, Tab, Tab, Tab}, MHz, 1, TOutcome::Megahertz},
        {"UpPicksKilohertz", {Tab, Tab, Tab, Up}, KHz, 0, TOutcome::Kilohertz},
        {"DownStaysOnTheLastItem", {Tab, Tab, Tab, Down}, MHz, 1, TOutcome::Megahertz},
        {"UpThenDownComesBack", {Tab, Tab, Tab, Up, Down}, MHz, 1, TOutcome::Megahertz},
        {"UpThenEnter", {Tab, Tab, Tab, Up, Enter}, KHz, 0, TOutcome::Kilohertz},
        {"ListOpenedAndClosedWithEnter", {Tab, Tab, Tab, AltDown, Enter}, MHz, 1, TOutcome::Megahertz},
        {"ListOpenedAndClosedWithEscape", {Tab, Tab, Tab, AltDown, Escape}, MHz, 1, TOutcome::Megahertz},
        {"ListOpenedUpEnter", {Tab, Tab, Tab, AltDown, Up, Enter}, KHz, 0, TOutcome::Kilohertz},
        {"TypedKaCompletesToKilohertz", {Tab, Tab, Tab, "к", Enter}, KHz, 0, TOutcome::Kilohertz},
        {"TypedEmCompletesToMegahertz", {Tab, Tab, Tab, "м", Tab}, MHz, 1, TOutcome::Megahertz},
        {"TypedWholeMegahertz", {Tab, Tab, Tab, "МГц", Tab}, MHz, 1, TOutcome::Megahertz},
        {"TypedWholeKilohertz", {Tab, Tab, Tab, "кГц", Tab}, KHz, 0, TOutcome::Kilohertz},
        {"EmptiedUnit", {Tab, Tab, Tab, Backspace, Tab}, "", -1, TOutcome::Message},
        {"TypedHertzIsNoUnit", {Tab, Tab, Tab, "Гц", Tab}, "Гц", -1, TOutcome::Message, Space, Space},
        {"BoxClosedWithEscape", {Tab, Tab, Tab, Backspace, Tab}, "", -1, TOutcome::Message, Space, Escape},
        {"EnterOnTheButton", {}, MHz, 1, TOutcome::Megahertz, Enter},
        {"EnterOnTheButtonWithKilohertz", {Tab, Tab, Tab, Up, Tab}, KHz, 0, TOutcome::Kilohertz, Enter},
        {"EnterOnTheButtonBringsTheBox", {Tab, Tab, Tab, "Гц", Tab}, "Гц", -1, TOutcome::Message, Enter, Escape},
        {"EnterOnTheButtonAndInTheBox", {Tab, Tab, Tab, Backspace, Tab}, "", -1, TOutcome::Message, Enter, Enter},
        {"EnterInEdit1", {Enter}, MHz, 1, TOutcome::Megahertz},
        {"EnterInEdit2", {Tab, Enter}, MHz, 1, TOutcome::Megahertz},
    };
}

}  // namespace keyboard_paths

#endif
