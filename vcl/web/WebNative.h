#ifndef VCL_WEB_WEBNATIVE_H
#define VCL_WEB_WEBNATIVE_H

// Inside the web backend only: what stands behind the layer's handles, and
// the page's side (Dom.js) as C++ calls it.
#include <cstddef>
#include <string>
#include <vector>

#include "vcl/forms/Controls.h"
#include "vcl/forms/Native.h"

namespace vcl::web {

enum class TKind { Form = 0, Label = 1, Edit = 2, Button = 3, ComboBox = 4 };

}  // namespace vcl::web

struct TNativeControl {
    explicit TNativeControl(vcl::web::TKind kind);
    ~TNativeControl();  // removes the element from the page

    vcl::web::TKind kind;
    int id;  // the element's, in Dom.js
    TControl* control = nullptr;
    vcl::native::TBounds bounds;
    bool shown;                     // a form only once shown
    std::vector<AnsiString> items;  // a combo box's, as the list shows them
    bool autoComplete = true;       // a combo box's
    bool isDefault = false;         // a button's
};

namespace vcl::web {

// The control of an element's id; nullptr once it is gone.
TControl* FindControl(int id);

inline int IdOf(const TControl& control) { return control.Native().id; }

// Texts for the page and back, through UTF-16.
void SetElementText(const TControl& control, const AnsiString& text);
AnsiString ElementText(const TControl& control);

// A window handle is the control it stands for.
inline HWND ToHandle(const TControl* control) { return reinterpret_cast<HWND>(const_cast<TControl*>(control)); }

// Reads the decimal separator of the browser's language into DecimalSeparator.
void ReadDecimalSeparator();

// Between StartToolkit and StopToolkit.
bool ToolkitUp();

}  // namespace vcl::web

extern "C" {
// Dom.js.
int qw_dom_make(int kind);
void qw_dom_destroy(int id);
void qw_dom_set_bounds(int id, int left, int top, int width, int height);
void qw_dom_set_parent(int id, int parent);
void qw_dom_set_text(int id, const char16_t* text, std::size_t length);
void qw_dom_announce(int id, const char16_t* text, std::size_t length);
char16_t* qw_dom_text(int id, int* length);
void qw_dom_set_font(int id, const char* family, int size, int bold, int italic, int underline, int strikeOut,
                     const char* color);
void qw_dom_follow_parent_font(int id);
void qw_dom_set_color(int id, const char* color);
void qw_dom_set_visible(int id, int visible);
void qw_dom_tab_order(int parent, const int* ids, int count);
void qw_dom_label_for(int label, int control);
int qw_dom_focus(int id);
void qw_dom_show_form(int id, int main);
void qw_dom_close_form(int id);
void qw_dom_set_resizable(int id, int resizable);
void qw_dom_set_document_title(const char16_t* text, std::size_t length);
void qw_dom_combo_add(int id, const char16_t* text, std::size_t length);
void qw_dom_combo_clear(int id);
void qw_dom_combo_set_editable(int id, int editable);
void qw_dom_combo_set_auto_complete(int id, int on);
int qw_dom_decimal_separator();
void qw_dom_watch_language();
void qw_dom_startup_failure(const char16_t* text, std::size_t length);
}

#endif
