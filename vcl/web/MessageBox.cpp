// The message box: a modal dialog of the page. The program's handler waits
// for it as on the desktop; under it the browser's loop runs on (Asyncify
// unwinds the call and rewinds it once the box is closed).
#include <emscripten.h>

#include "vcl/forms/Native.h"
#include "vcl/rtl/Cp1251.h"
#include "vcl/web/WebNative.h"

// clang-format off
EM_ASYNC_JS(void, qw_dom_message_box, (const char16_t* text, int textLength, const char16_t* caption,
                                       int captionLength), {
    var previous = document.activeElement;
    QW.boxOpen = true;
    await new Promise(function(resolve) {
        var dialog = document.createElement('dialog');
        dialog.className = 'qw-box';
        dialog.setAttribute('role', 'alertdialog');
        var title = document.createElement('div');
        title.className = 'qw-box-title';
        title.id = 'qw-box-title';
        title.textContent = QW.read16(caption, captionLength);
        var message = document.createElement('p');
        message.className = 'qw-box-text';
        message.id = 'qw-box-text';
        message.textContent = QW.read16(text, textLength);
        var ok = document.createElement('button');
        ok.type = 'button';
        ok.className = 'qw-box-ok';
        ok.textContent = 'OK';
        var buttons = document.createElement('div');
        buttons.className = 'qw-box-buttons';
        buttons.appendChild(ok);
        dialog.setAttribute('aria-labelledby', title.id);
        dialog.setAttribute('aria-describedby', message.id);
        dialog.appendChild(title);
        dialog.appendChild(message);
        dialog.appendChild(buttons);
        // OK and Escape close it; whatever else closes it (the browser may)
        // ends the wait as well, once.
        var closed = false;
        var finish = function() {
            if (closed)
                return;
            closed = true;
            if (dialog.open)
                dialog.close();
            dialog.remove();
            resolve();
        };
        ok.addEventListener('click', finish);
        dialog.addEventListener('cancel', function(event) {
            event.preventDefault();
            finish();
        });
        dialog.addEventListener('close', finish);
        // A click beside the button, or outside the box, leaves the focus on
        // OK, as the system's box keeps it.
        dialog.addEventListener('mousedown', function(event) {
            if (event.target !== ok)
                event.preventDefault();
        });
        dialog.addEventListener('focusin', function(event) {
            if (event.target !== ok)
                ok.focus();
        });
        // The page under the box is inert while it is open, and Chromium
        // takes it coming back for news in the live region: the length
        // announced before would be read out again.
        var region = document.getElementById('qw-announce');
        if (region)
            region.textContent = "";
        document.body.appendChild(dialog);
        dialog.showModal();
        ok.focus();
    });
    QW.boxOpen = false;
    // The owner takes the focus back, as the desktop gives it back.
    if (previous && previous.isConnected)
        previous.focus();
    setTimeout(QW.flush, 0);
});
// clang-format on

namespace vcl::native {

void ShowMessageBox(HWND owner, const AnsiString& text, const AnsiString& caption)
{
    (void)owner;  // the page has one window: the box is modal to all of it
    const std::u16string wideText = vcl::Cp1251ToUtf16(text);
    const std::u16string wideCaption = vcl::Cp1251ToUtf16(caption);
    qw_dom_message_box(wideText.data(), static_cast<int>(wideText.size()), wideCaption.data(),
                       static_cast<int>(wideCaption.size()));
}

// The page tells the user itself: a browser's console reaches no one.
void ShowStartupFailure(const AnsiString& message, const AnsiString& title)
{
    const std::u16string wide = vcl::Cp1251ToUtf16(title + ": " + message);
    qw_dom_startup_failure(wide.data(), wide.size());
}

}  // namespace vcl::native
