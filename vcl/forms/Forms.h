#ifndef VCL_FORMS_FORMS_H
#define VCL_FORMS_FORMS_H

#include <map>
#include <string_view>
#include <vector>

#include "vcl/forms/Controls.h"
#include "vcl/rtl/SysUtils.h"

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// A form definition that cannot be read or does not fit the form's class.
class EFormError : public Exception {
    using Exception::Exception;
};

class TForm;

// What a form class shows to its definition: fields the definition's
// controls are stored into, and handlers its events name. C++ has no
// published section, so the form lists them when it is made (see Publish).
class TPublished {
public:
    using TFieldBinder = std::function<bool(TComponent*)>;  // false: wrong class

    void AddField(const AnsiString& name, TFieldBinder binder) { fields_[name] = std::move(binder); }
    void AddMethod(const AnsiString& name, TNotifyEvent method) { methods_[name] = std::move(method); }
    const TFieldBinder* FindField(const AnsiString& name) const;
    const TNotifyEvent* FindMethod(const AnsiString& name) const;
    std::vector<AnsiString> FieldNames() const;

private:
    std::map<AnsiString, TFieldBinder> fields_;
    std::map<AnsiString, TNotifyEvent> methods_;
};

template <class Form>
class TPublisher {
public:
    explicit TPublisher(Form* form) : form_(form) {}

    // A data member of the form that points to a control.
    template <class Control>
    using TField = Control* Form::*;

    template <class Control>
    TPublisher& Field(const AnsiString& name, TField<Control> field)
    {
        Form* form = form_;
        published_.AddField(name, [form, field](TComponent* component) {
            auto* control = dynamic_cast<Control*>(component);
            form->*field = control;
            return control != nullptr;
        });
        return *this;
    }

    TPublisher& Method(const AnsiString& name, void (Form::*method)(TObject*))
    {
        Form* form = form_;
        published_.AddMethod(name, [form, method](TObject* sender) { (form->*method)(sender); });
        return *this;
    }

    operator const TPublished&() const { return published_; }

private:
    Form* form_;
    TPublished published_;
};

// Publish(this).Field("Edit1", &TForm1::Edit1).Method("Button1Click", &TForm1::Button1Click)
template <class Form>
TPublisher<Form> Publish(Form* form)
{
    return TPublisher<Form>(form);
}

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    int GetClientWidth() const;
    void SetClientWidth(const int& value);
    int GetClientHeight() const;
    void SetClientHeight(const int& value);
    TFormBorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(const TFormBorderStyle& value);
    int GetPixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(const int& value) { pixelsPerInch_ = value; }

    // The client area, inside the frame and the title bar.
    TProperty<TForm, int, &TForm::GetClientWidth, &TForm::SetClientWidth> ClientWidth{this};
    TProperty<TForm, int, &TForm::GetClientHeight, &TForm::SetClientHeight> ClientHeight{this};
    TProperty<TForm, TFormBorderStyle, &TForm::GetBorderStyle, &TForm::SetBorderStyle> BorderStyle{this};
    // The resolution the layout was designed at; positions are in these pixels.
    TProperty<TForm, int, &TForm::GetPixelsPerInch, &TForm::SetPixelsPerInch> PixelsPerInch{this};

    void Show();
    void Close();

protected:
    // Makes the controls of the definition `className` carries (its resource
    // is the class name in capitals) and stores them into the published
    // fields. Throws EFormError naming the line of anything it cannot use.
    void InitForm(const AnsiString& className, const TPublished& published);

public:
    // The same from a definition's text; sourceName goes into error messages.
    void LoadForm(std::string_view text, const AnsiString& sourceName, const AnsiString& className,
                  const TPublished& published);

private:
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    int pixelsPerInch_ = 96;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Starts the toolkit. Throws Exception when there is no display to show on.
    void Initialize();

    // The full path of the running program's file.
    AnsiString ExeName() const;

    // What the desktop shows for the running program (its taskbar entry).
    AnsiString GetTitle() const { return title_; }
    void SetTitle(const AnsiString& value);
    TProperty<TApplication, AnsiString, &TApplication::GetTitle, &TApplication::SetTitle> Title{this};

    // Makes a form owned by the application; the first one is the main form.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        reference = nullptr;
        auto* form = new Form(this);
        reference = form;
        if (mainForm_ == nullptr)
            mainForm_ = form;
    }

    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and handles messages until it is closed; the
    // forms and the toolkit are gone afterwards. Where tearing the toolkit
    // down can hang (Qt on Wayland), the process ends here once the forms
    // are gone, with the code main() would return.
    void Run();

    // Reports an exception that escaped start-up: one line on standard error,
    // and where the user would not see that, the message in a box titled
    // with Title (the program's name when there is none).
    // The forms and the toolkit are gone afterwards; where Run() would end
    // the process, this ends it too, with 1.
    void ShowException(const std::exception& e);

private:
    void Shutdown();

    TForm* mainForm_ = nullptr;
    AnsiString title_;
    int exitCode_ = 0;  // what the process ends with once the toolkit is gone
};

extern TApplication* Application;

namespace vcl {

// What the desktop knows the program by: its file's name without the
// extension ("/usr/bin/prog" -> "prog", "C:\\Apps\\prog.exe" -> "prog"). The
// window class, the desktop entry and the error messages take it from here.
AnsiString ProgramName();

}  // namespace vcl

#endif
