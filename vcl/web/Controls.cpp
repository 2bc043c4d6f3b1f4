// The controls' hooks on the page's elements. The layout stays the
// definition's: every control is placed absolutely, in CSS pixels, which are
// the designer's pixels at 96 dots per inch; the page scales the form whole.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "vcl/forms/Native.h"
#include "vcl/rtl/Cp1251.h"
#include "vcl/web/WebNative.h"

namespace {

// The page names a control by its element's id.
std::unordered_map<int, TNativeControl*>& Registry()
{
    static std::unordered_map<int, TNativeControl*> registry;
    return registry;
}

}  // namespace

TNativeControl::TNativeControl(vcl::web::TKind k)
    : kind(k), id(qw_dom_make(static_cast<int>(k))), shown(k != vcl::web::TKind::Form)
{
    Registry()[id] = this;
}

TNativeControl::~TNativeControl()
{
    Registry().erase(id);
    qw_dom_destroy(id);
}

TControl* vcl::web::FindControl(int id)
{
    const auto it = Registry().find(id);
    return it != Registry().end() ? it->second->control : nullptr;
}

void TNativeDeleter::operator()(TNativeControl* native) const { delete native; }

namespace {

// A system colour as the browser's own: the page then follows its light or
// dark scheme as a desktop follows its theme.
std::string CssColor(TColor color)
{
    constexpr int SystemBtnFace = vcl::DecodeColor(clBtnFace).systemIndex;
    constexpr int SystemWindow = vcl::DecodeColor(clWindow).systemIndex;
    const vcl::TColorParts parts = vcl::DecodeColor(color);
    if (!parts.system)
        return "rgb(" + std::to_string(parts.r) + "," + std::to_string(parts.g) + "," + std::to_string(parts.b) + ")";
    switch (parts.systemIndex) {
    case SystemBtnFace:
        return "ButtonFace";
    case SystemWindow:
        return "Field";
    default:
        return "CanvasText";
    }
}

// The face first, then the browser's own sans-serif where it has none.
std::string CssFamily(const AnsiString& name)
{
    std::string family = "\"";
    for (const char c : name)
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80)
            family += c;
    return family + "\", sans-serif";
}

}  // namespace

namespace vcl::native {

void Adopt(TControl& control) { control.Native().control = &control; }

TBounds Bounds(const TControl& control) { return control.Native().bounds; }

void Move(TControl& control, int left, int top)
{
    TBounds& bounds = control.Native().bounds;
    bounds.left = left;
    bounds.top = top;
    qw_dom_set_bounds(control.Native().id, bounds.left, bounds.top, bounds.width, bounds.height);
}

void Resize(TControl& control, int width, int height)
{
    TBounds& bounds = control.Native().bounds;
    bounds.width = width;
    bounds.height = height;
    qw_dom_set_bounds(control.Native().id, bounds.left, bounds.top, bounds.width, bounds.height);
}

void SetParent(TControl& control, TWinControl* parent)
{
    qw_dom_set_parent(control.Native().id, parent != nullptr ? parent->Native().id : 0);
}

AnsiString Text(const TControl& control) { return vcl::web::ElementText(control); }
void SetText(TControl& control, const AnsiString& text) { vcl::web::SetElementText(control, text); }

// The page's polite live region, named by the control's label.
void Announce(const TControl& control, const AnsiString& text)
{
    const std::u16string wide = Cp1251ToUtf16(text);
    qw_dom_announce(control.Native().id, wide.data(), wide.size());
}

void SetFont(TControl& control, const TFontData& font)
{
    qw_dom_set_font(control.Native().id, CssFamily(font.Name).c_str(), std::max(1, std::abs(font.Height)),
                    font.Style.contains(TFontStyle::fsBold), font.Style.contains(TFontStyle::fsItalic),
                    font.Style.contains(TFontStyle::fsUnderline), font.Style.contains(TFontStyle::fsStrikeOut),
                    CssColor(font.Color).c_str());
}

void FollowParentFont(TControl& control) { qw_dom_follow_parent_font(control.Native().id); }

void SetColor(TControl& control, TColor color) { qw_dom_set_color(control.Native().id, CssColor(color).c_str()); }

bool Visible(const TControl& control) { return control.Native().shown; }
void SetVisible(TControl& control, bool visible)
{
    control.Native().shown = visible;
    qw_dom_set_visible(control.Native().id, visible ? 1 : 0);
}

HWND Handle(const TWinControl& control) { return vcl::web::ToHandle(&control); }

void ApplyTabOrder(TWinControl& parent, const std::vector<TWinControl*>& order)
{
    std::vector<int> ids;
    ids.reserve(order.size());
    for (const TWinControl* control : order)
        ids.push_back(control->Native().id);
    qw_dom_tab_order(parent.Native().id, ids.data(), static_cast<int>(ids.size()));
}

}  // namespace vcl::native
