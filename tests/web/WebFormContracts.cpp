// FormContractsTest in the browser: what the page shows, read from its
// elements and their computed styles, never from the layer's fields. The
// keys a row presses are pressed by the suite's driver (contracts.mjs) as
// trusted key presses, while the suite waits for it (Asyncify).
#include "tests/forms/FormContracts.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "vcl/forms/Forms.h"
#include "vcl/forms/Native.h"
#include "vcl/forms/StdCtrls.h"
#include "vcl/web/WebNative.h"

// clang-format off
// The element's own reading, as one line of text: JSON the C++ side picks
// apart with no parser, each field on a line of its own.
EM_JS(char16_t*, qw_test_read, (int id, int* length), {
    var control = QW.controls[id];
    var root = control.root;
    var target = control.input || root;
    var style = getComputedStyle(target);
    var lines = [];
    var r = root.getBoundingClientRect();
    var parent = root.parentElement ? root.parentElement.getBoundingClientRect() : {left: 0, top: 0};
    lines.push(String(Math.round(r.left - parent.left)), String(Math.round(r.top - parent.top)),
               String(Math.round(r.width)), String(Math.round(r.height)));
    lines.push(control.kind === 0 ? control.title || "" : control.input ? control.input.value : root.textContent);
    lines.push(style.fontFamily, style.fontSize, style.fontWeight, style.fontStyle, style.textDecorationLine,
               getComputedStyle(root).color, getComputedStyle(root).backgroundColor);
    lines.push(root.isConnected && root.getClientRects().length > 0 ? "1" : "0");
    lines.push(getComputedStyle(root).resize);
    lines.push(control.input ? (control.input.readOnly ? "0" : "1") : "0");
    var focused = document.activeElement ? document.activeElement.closest(".qw-control") : null;
    lines.push(focused ? focused.id : "");
    lines.push(root.tagName === "LABEL" && root.htmlFor ? root.htmlFor : "");
    lines.push(control.items ? control.items.join("\n") : "");
    return QW.write16(lines.join("\u0001"), length);
});

// A CSS system colour as the browser resolves it, in the page.
EM_JS(char16_t*, qw_test_system_colour, (const char* css, int* length), {
    var probe = document.createElement("div");
    probe.style.color = QW.readAscii(css);
    document.body.appendChild(probe);
    var colour = getComputedStyle(probe).color;
    probe.remove();
    return QW.write16(colour, length);
});

EM_JS(int, qw_test_has_focus, (), { return document.hasFocus() ? 1 : 0; });

// Asks the driver for trusted keys, and waits until it has pressed them.
EM_ASYNC_JS(void, qw_test_keys, (const char16_t* request, int length), {
    var keys = QW.read16(request, length);
    await new Promise(function(resolve) {
        window.qwKeysDone = resolve;
        window.qwKeysWanted = keys;
    });
});

// The boxes the page shows from now on are noted and answered with OK once up.
EM_JS(void, qw_test_watch_boxes, (int on), {
    if (QW.boxWatcher) {
        QW.boxWatcher.disconnect();
        QW.boxWatcher = null;
    }
    if (!on)
        return;
    QW.shownBoxes = [];
    QW.boxWatcher = new MutationObserver(function() {
        var dialog = document.querySelector("dialog.qw-box[open]");
        if (!dialog || dialog.qwNoted)
            return;
        dialog.qwNoted = true;
        QW.shownBoxes.push(dialog.querySelector(".qw-box-title").textContent + "\u0001" +
                           dialog.querySelector(".qw-box-text").textContent);
        setTimeout(function() { dialog.querySelector("button").click(); }, 0);
    });
    QW.boxWatcher.observe(document.body, {childList: true, subtree: true, attributes: true});
});

// A click on the element, as the mouse gives one.
EM_JS(void, qw_test_click, (int id), {
    QW.controls[id].root.click();
});

EM_JS(char16_t*, qw_test_shown_boxes, (int* length), {
    return QW.write16((QW.shownBoxes || []).join("\u0002"), length);
});
// clang-format on

namespace form_contracts {

namespace {

std::u16string Take(char16_t* text, int length)
{
    std::u16string result(text, static_cast<std::size_t>(length));
    std::free(text);
    return result;
}

std::vector<std::u16string> Split(const std::u16string& text, char16_t separator)
{
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
        if (end == std::u16string::npos)
            return parts;
        start = end + 1;
    }
}

enum TField {
    Left,
    Top,
    Width,
    Height,
    Text,
    Family,
    Size,
    Weight,
    Style,
    Decoration,
    Colour,
    Background,
    Shown,
    Resize,
    Typing,
    Focused,
    LabelFor,
    Items
};

std::vector<std::u16string> Read(const TControl& control)
{
    int length = 0;
    char16_t* text = qw_test_read(control.Native().id, &length);
    return Split(Take(text, length), u'\u0001');
}

std::string Ascii(const std::u16string& text) { return std::string(text.begin(), text.end()); }
int Number(const std::u16string& text) { return std::atoi(Ascii(text).c_str()); }

// "rgb(240, 240, 240)" or "rgba(...)".
TRgb Rgb(const std::u16string& css)
{
    TRgb rgb;
    std::sscanf(Ascii(css).c_str(), "%*[^(](%d, %d, %d", &rgb.r, &rgb.g, &rgb.b);
    return rgb;
}

std::u16string Quoted(const std::string& request) { return std::u16string(request.begin(), request.end()); }

void Keys(const std::string& request)
{
    const std::u16string wide = Quoted(request);
    qw_test_keys(wide.data(), static_cast<int>(wide.size()));
}

void Focus(TWinControl& control) { qw_dom_focus(control.Native().id); }

}  // namespace

void StartToolkit() { Application->Initialize(); }

void StopToolkit() { vcl::native::StopToolkit(0); }

bool ToolkitIsUp() { return vcl::web::ToolkitUp(); }

// The page's loop runs between the browser's tasks.
void WhenIdle(std::function<void()> action)
{
    auto* held = new std::function<void()>(std::move(action));
    emscripten_async_call(
        [](void* argument) {
            auto* run = static_cast<std::function<void()>*>(argument);
            (*run)();
            delete run;
        },
        held, 0);
}

std::vector<TShownBox> BoxesShownBy(const std::function<void()>& action)
{
    qw_test_watch_boxes(1);
    action();
    int length = 0;
    const std::u16string shown = Take(qw_test_shown_boxes(&length), length);
    qw_test_watch_boxes(0);
    std::vector<TShownBox> boxes;
    if (shown.empty())
        return boxes;
    for (const std::u16string& box : Split(shown, u'\u0002')) {
        const std::vector<std::u16string> parts = Split(box, u'\u0001');
        boxes.push_back({parts[0], parts[1]});
    }
    return boxes;
}

bool ShownOnScreen(const TWinControl& control) { return Read(control)[Shown] == u"1"; }

// A form's place is the page's to choose: it reads where the element is.
TSeenPlace PlaceShown(const TControl& control)
{
    const std::vector<std::u16string> seen = Read(control);
    return {Number(seen[Left]), Number(seen[Top]), Number(seen[Width]), Number(seen[Height])};
}

std::u16string TextShown(const TControl& control) { return Read(control)[Text]; }

std::vector<std::u16string> ItemsListed(const TComboBox& box)
{
    const std::u16string items = Read(box)[Items];
    return items.empty() ? std::vector<std::u16string>() : Split(items, u'\n');
}

// A page's fonts know no charset: the browser covers the whole of Unicode.
TSeenFont FontShown(const TControl& control)
{
    const std::vector<std::u16string> seen = Read(control);
    std::u16string family = seen[Family];
    // The first face of the list, without its quotes.
    family = family.substr(0, family.find(u','));
    if (family.size() >= 2 && family.front() == u'"')
        family = family.substr(1, family.size() - 2);
    TSeenFont font{family, Number(seen[Size]), {}, std::nullopt};
    if (Number(seen[Weight]) >= 700)
        font.style.insert(TFontStyle::fsBold);
    if (seen[Style] == u"italic")
        font.style.insert(TFontStyle::fsItalic);
    if (seen[Decoration].find(u"underline") != std::u16string::npos)
        font.style.insert(TFontStyle::fsUnderline);
    if (seen[Decoration].find(u"line-through") != std::u16string::npos)
        font.style.insert(TFontStyle::fsStrikeOut);
    return font;
}

TRgb BackgroundShown(const TControl& control) { return Rgb(Read(control)[Background]); }
TRgb TextColourShown(const TControl& control) { return Rgb(Read(control)[Colour]); }

TRgb SystemColour(TColor colour)
{
    const char* css = colour == clBtnFace ? "ButtonFace" : colour == clWindow ? "Field" : "CanvasText";
    int length = 0;
    return Rgb(Take(qw_test_system_colour(css, &length), length));
}

bool UserCanResize(const TForm& form) { return Read(form)[Resize] != u"none"; }

// The browser's window is the frame, and not the page's to choose.
std::optional<std::string> FrameShown(const TForm& form)
{
    (void)form;
    return std::nullopt;
}

// The page draws no default button apart from the others.
bool ShownAsDefault(const TButton& button) { return button.Native().isDefault; }

bool TakesTyping(const TComboBox& box) { return Read(box)[Typing] == u"1"; }

// The list drops down under the field.
std::optional<bool> ListAlwaysOpen(const TComboBox& box)
{
    (void)box;
    return std::nullopt;
}

// The list is as tall as its items in the page's font.
std::optional<int> DroppedHeight(const TComboBox& box)
{
    (void)box;
    return std::nullopt;
}

std::vector<std::string> FocusWalk(TForm& form, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            Keys("Tab");
        const std::u16string focused = Read(form)[Focused];
        std::string name = "nothing";
        for (int c = 0; c < form.ControlCount(); ++c)
            if (focused == Quoted("qw" + std::to_string(form.Controls(c)->Native().id)))
                name = form.Controls(c)->Name;
        names.push_back(name);
    }
    return names;
}

void TypeInto(TWinControl& control, const std::u16string& text)
{
    Focus(control);
    // The driver types what follows "type:", in UTF-16 code units as written.
    std::u16string request = u"type:" + text;
    qw_test_keys(request.data(), static_cast<int>(request.size()));
}

void ClickNatively(TButton& button) { qw_test_click(button.Native().id); }

void FocusOn(TWinControl& control) { Focus(control); }

// The driver brings another tab of the browser to the front: the page loses
// the system's focus as a window does when another is activated.
bool TakeActivationAway(TForm& form)
{
    (void)form;
    Keys("away:");
    return !qw_test_has_focus();
}

std::string FocusOnceActive(TForm& form)
{
    Keys("back:");
    const std::u16string focused = Read(form)[Focused];
    for (int c = 0; c < form.ControlCount(); ++c)
        if (focused == Quoted("qw" + std::to_string(form.Controls(c)->Native().id)))
            return form.Controls(c)->Name;
    return "nothing";
}

void PressIn(TWinControl& control, TDialogKey key)
{
    Focus(control);
    Keys(key == TDialogKey::Enter ? "Enter" : "Escape");
}

TWinControl* FieldNamedNatively(const TLabel& label)
{
    const std::u16string target = Read(label)[LabelFor];
    const TWinControl* parent = label.GetParent();
    for (int i = 0; !target.empty() && parent != nullptr && i < parent->ControlCount(); ++i) {
        const std::string id = "qw" + std::to_string(parent->Controls(i)->Native().id);
        if (target == Quoted(id) || target == Quoted(id + "-field"))
            return dynamic_cast<TWinControl*>(parent->Controls(i));
    }
    return nullptr;
}

const bool LabelsCanNameNoField = true;

// The page shows the failure in its text, not in a box.
const bool StartupFailureShowsABox = false;

}  // namespace form_contracts
