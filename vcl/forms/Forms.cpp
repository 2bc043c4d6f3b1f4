// The form and the application apart from their toolkit: the form's
// defaults, the order in which the program ends.
#include "vcl/forms/Forms.h"

#include <algorithm>
#include <cstdio>

#include "vcl/forms/Native.h"
#include "vcl/rtl/StartupMarks.h"

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, vcl::native::MakeForm())
{
    SetColor(clBtnFace);
    SetFont(TFontData{});
    SetParentFont(false);
}

TForm::~TForm() = default;

// A form's Width and Height are those of its client area already.
int TForm::GetClientWidth() const { return GetWidth(); }
int TForm::GetClientHeight() const { return GetHeight(); }
void TForm::SetClientWidth(const int& value) { vcl::native::SetClientSize(*this, std::max(0, value), GetHeight()); }
void TForm::SetClientHeight(const int& value) { vcl::native::SetClientSize(*this, GetWidth(), std::max(0, value)); }

void TForm::SetBorderStyle(const TFormBorderStyle& value)
{
    borderStyle_ = value;
    vcl::native::ApplyBorderStyle(*this);
}

void TForm::Show()
{
    QW_MARK("show");
    vcl::native::ShowForm(*this, TabOrderList());
    QW_MARK("shown");
}
void TForm::Close() { vcl::native::CloseForm(*this); }

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() { Shutdown(); }

void TApplication::Initialize()
{
    QW_MARK("main");
    vcl::native::StartToolkit();
    QW_MARK("toolkit started");
}

AnsiString TApplication::ExeName() const { return vcl::ExecutablePath(); }

void TApplication::SetTitle(const AnsiString& value)
{
    title_ = value;
    vcl::native::SetTitle(value);
}

void TApplication::Run()
{
    if (mainForm_ == nullptr)
        return;
    exitCode_ = vcl::native::RunMessageLoop(*mainForm_);
    Shutdown();
}

void TApplication::Shutdown()
{
    // Forms go before the toolkit that draws them, and while its globals
    // still exist: from the exit handlers after main() returns, deleting a
    // Qt combo box crashes.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
    mainForm_ = nullptr;
    vcl::native::StopToolkit(exitCode_);
}

void TApplication::ShowException(const std::exception& e)
{
    std::fprintf(stderr, "%s: %s\n", vcl::ProgramName().c_str(), e.what());
    std::fflush(stderr);
    exitCode_ = 1;
    // Before the toolkit goes, so that a backend can use it to tell the user.
    vcl::native::ShowStartupFailure(e.what(), title_.empty() ? vcl::ProgramName() : title_);
    // Start-up is over: nothing may be left for the exit handlers to free.
    Shutdown();
}

AnsiString vcl::ProgramName() { return ChangeFileExt(ExtractFileName(Application->ExeName()), ""); }

TApplication* Application = nullptr;

namespace {

struct TApplicationHolder {
    TApplicationHolder() { Application = &application; }
    TApplication application;
};

}  // namespace

// Made before main so that start-up code can use it, as in the designer.
static TApplicationHolder applicationHolder;
