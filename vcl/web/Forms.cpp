// The forms' hooks: a form is an element of the page, its client area; the
// browser's tab and window are its frame.
#include "vcl/forms/Forms.h"
#include "vcl/forms/Native.h"
#include "vcl/rtl/Cp1251.h"
#include "vcl/web/WebNative.h"

namespace vcl::native {

TNativePtr MakeForm()
{
    TNativePtr form(new TNativeControl(vcl::web::TKind::Form));
    qw_dom_set_resizable(form->id, 1);  // a sizeable frame, until a definition says otherwise
    return form;
}

void SetClientSize(TForm& form, int width, int height) { Resize(form, width, height); }

// The page draws no frame; a sizeable border lets the user resize the
// form's area by its corner, as a frame's edge would.
void ApplyBorderStyle(TForm& form)
{
    const TFormBorderStyle border = form.BorderStyle;
    qw_dom_set_resizable(form.Native().id,
                         border == TFormBorderStyle::bsSizeable || border == TFormBorderStyle::bsSizeToolWin ? 1 : 0);
}

void Loaded(TForm& form) { (void)form; }

void ShowForm(TForm& form, const std::vector<TWinControl*>& tabOrder)
{
    const bool main = &form == Application->MainForm();
    form.Native().shown = true;
    qw_dom_show_form(form.Native().id, main ? 1 : 0);
    // The document is what the desktop's taskbar entry is: it takes the
    // form's title, or the program's where the form has none.
    const AnsiString title = form.Caption;
    if (main) {
        const AnsiString shown = title.empty() ? AnsiString(Application->Title) : title;
        const std::u16string wide = vcl::Cp1251ToUtf16(shown);
        qw_dom_set_document_title(wide.data(), wide.size());
    }
    for (TWinControl* control : tabOrder) {
        if (control->Native().shown && qw_dom_focus(control->Native().id) != 0)
            return;
    }
}

void CloseForm(TForm& form)
{
    form.Native().shown = false;
    qw_dom_close_form(form.Native().id);
}

}  // namespace vcl::native
