/* The least a Win32 program does to put the calculator's window on screen: the
 * same six controls, geometry, fonts, icon and manifest, made with
 * CreateWindowEx at their final places. No form definition, no text
 * conversion, one font per distinct font: what start-up costs beyond this is
 * the program's own. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <commctrl.h>

#include "vcl/rtl/StartupMarks.h"

static int dpi = 96;

static int Scale(int designPixels) { return MulDiv(designPixels, dpi, 96); }

static HFONT Font(int height, int weight, BYTE charset, const wchar_t* face)
{
    return CreateFontW(Scale(height), 0, 0, 0, weight, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

static HWND Child(HWND parent, DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style, int left, int top,
                  int width, int height, HFONT font)
{
    HWND hwnd = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, Scale(left), Scale(top),
                                Scale(width), height, parent, NULL, GetModuleHandleW(NULL), NULL);
    SendMessageW(hwnd, WM_SETFONT, (WPARAM)font, FALSE);
    return hwnd;
}

static LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show)
{
    (void)previous;
    (void)commandLine;
    (void)show;
    QW_MARK("main");
    HDC screen = GetDC(NULL);
    dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(NULL, screen);

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW form = {0};
    form.cbSize = sizeof form;
    form.style = CS_DBLCLKS;
    form.lpfnWndProc = FormProc;
    form.hInstance = instance;
    form.hIcon = (HICON)LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                   GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR);
    form.hIconSm = (HICON)LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                     GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
    form.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    form.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    form.lpszClassName = L"StartupFloor";
    RegisterClassExW(&form);
    QW_MARK("class registered");

    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
    RECT frame = {0, 0, Scale(160), Scale(88)};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    HWND window = CreateWindowExW(0, form.lpszClassName, L"", style, Scale(321), Scale(299), frame.right - frame.left,
                                  frame.bottom - frame.top, NULL, NULL, instance, NULL);
    QW_MARK("form window");

    HFONT formFont = Font(-11, FW_NORMAL, DEFAULT_CHARSET, L"MS Sans Serif");
    HFONT labelFont = Font(-19, FW_BOLD, RUSSIAN_CHARSET, L"Arial");
    Child(window, 0, L"STATIC", L"f", SS_LEFT | SS_NOPREFIX, 8, 4, 6, Scale(22), labelFont);
    Child(window, 0, L"STATIC", L"L", SS_LEFT | SS_NOPREFIX, 4, 28, 12, Scale(22), labelFont);
    const DWORD edit = WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
    HWND edit1 = Child(window, WS_EX_CLIENTEDGE, L"EDIT", L"", edit, 20, 4, 69, Scale(21), formFont);
    Child(window, WS_EX_CLIENTEDGE, L"EDIT", L"", edit, 20, 28, 69, Scale(21), formFont);
    Child(window, 0, L"BUTTON", L"Расчитать", WS_TABSTOP | BS_PUSHBUTTON, 12, 56, 137, Scale(25), formFont);
    /* A drop-down's height is that of its open list. */
    HWND combo = Child(window, 0, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 92, 4, 57,
                       Scale(21) + 8 * Scale(13) + 2, formFont);
    SendMessageW(combo, CB_SETITEMHEIGHT, 0, Scale(13));
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)L"кГц");
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)L"МГц");
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    QW_MARK("form built");

    ShowWindow(window, SW_SHOW);
    QW_MARK("window shown");
    UpdateWindow(window);
    QW_MARK("form painted");
    SetForegroundWindow(window);
    SetFocus(edit1);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    DeleteObject(formFont);
    DeleteObject(labelFont);
    return (int)msg.wParam;
}
