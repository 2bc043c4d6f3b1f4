// The application's hooks. The message loop is the browser's own: main()
// returns to it once the form is shown, and each of the user's actions comes
// back in through qw_web_event.
#include <emscripten.h>

#include "vcl/forms/Forms.h"
#include "vcl/forms/Native.h"
#include "vcl/forms/StdCtrls.h"
#include "vcl/rtl/Cp1251.h"
#include "vcl/web/WebNative.h"

namespace {

bool up = false;

enum TEvent { Click = 1, EnterKey = 2, EscapeKey = 3 };

}  // namespace

bool vcl::web::ToolkitUp() { return up; }

extern "C" {

// An action of the user's on the element of `id`. While the handler's
// message box is open, the call waits in it (Asyncify) and the browser runs
// on; the page sends nothing else in until it returns.
EMSCRIPTEN_KEEPALIVE void qw_web_event(int id, int kind)
{
    TControl* control = vcl::web::FindControl(id);
    if (control == nullptr)
        return;
    try {
        if (kind == Click) {
            if (auto* button = dynamic_cast<TButton*>(control))
                button->Click();
        } else if (auto* form = dynamic_cast<TForm*>(control)) {
            if (TButton* button = DialogButton(*form, kind == EnterKey))
                button->Click();
        }
    } catch (const std::exception& e) {
        // Nothing is left to unwind into: the browser called us.
        emscripten_log(EM_LOG_ERROR, "%s", e.what());
    }
}

EMSCRIPTEN_KEEPALIVE void qw_web_language_changed() { vcl::web::ReadDecimalSeparator(); }

}  // extern "C"

namespace vcl::native {

void StartToolkit()
{
    vcl::web::ReadDecimalSeparator();
    qw_dom_watch_language();
    up = true;
}

void SetTitle(const AnsiString& title)
{
    const std::u16string wide = vcl::Cp1251ToUtf16(title);
    qw_dom_set_document_title(wide.data(), wide.size());
}

// The page keeps the program until it is closed: main() ends here, leaving
// the forms and the runtime in place for the browser's events.
int RunMessageLoop(TForm& mainForm)
{
    mainForm.Show();
    emscripten_exit_with_live_runtime();
}

// The page stays; only what the program showed on it is gone, with its forms.
void StopToolkit(int exitCode)
{
    (void)exitCode;
    up = false;
}

}  // namespace vcl::native
