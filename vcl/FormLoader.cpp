// Turning a form definition into controls. Written against the layer's own
// classes only, so every backend builds its windows from the same files.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "vcl/Cp1251.h"
#include "vcl/DfmReader.h"
#include "vcl/Forms.h"
#include "vcl/Resources.h"
#include "vcl/StdCtrls.h"

namespace {

class TLoader {
public:
    TLoader(TForm& form, const TPublished& published, std::string source)
        : form_(form), published_(published), source_(std::move(source))
    {
    }

    void Load(const TDfmObject& root, const AnsiString& className)
    {
        if (root.className != className)
            Fail(root.line, "the definition is of " + root.className + ", not " + className);
        form_.Name = root.name;
        for (const TDfmProperty& p : root.properties)
            ApplyForm(p);
        for (const TDfmObject& child : root.children)
            MakeChild(child);
        AssignLabelsByLayout(form_);
        for (const AnsiString& field : published_.FieldNames())
            if (bound_.count(field) == 0)
                Fail(root.line, "no control for the field " + field);
    }

private:
    [[noreturn]] void Fail(int line, const std::string& reason) const
    {
        throw EFormError(source_ + " line " + std::to_string(line) + ": " + reason);
    }

    int Integer(const TDfmProperty& p) const
    {
        if (p.value.kind != TDfmValue::Kind::Integer)
            Fail(p.line, p.name + " wants a number");
        return static_cast<int>(p.value.integer);
    }

    AnsiString String(const TDfmProperty& p) const
    {
        if (p.value.kind != TDfmValue::Kind::String)
            Fail(p.line, p.name + " wants a string");
        return vcl::Utf16ToCp1251(p.value.string);
    }

    const std::string& Identifier(const TDfmProperty& p) const
    {
        if (p.value.kind != TDfmValue::Kind::Identifier)
            Fail(p.line, p.name + " wants a name");
        return p.value.identifier;
    }

    template <class T>
    T Enum(const TDfmProperty& p, const std::map<std::string, T>& names) const
    {
        const auto it = names.find(Identifier(p));
        if (it == names.end())
            Fail(p.line, p.value.identifier + " is not a value of " + p.name);
        return it->second;
    }

    bool Boolean(const TDfmProperty& p) const { return Enum<bool>(p, {{"True", true}, {"False", false}}); }

    TColor Color(const TDfmProperty& p) const
    {
        if (p.value.kind == TDfmValue::Kind::Integer)
            return static_cast<TColor>(p.value.integer);
        return Enum<TColor>(p, {{"clBtnFace", clBtnFace}, {"clWindowText", clWindowText}, {"clWindow", clWindow}});
    }

    bool ApplyControl(TControl& control, const TDfmProperty& p)
    {
        const std::string& n = p.name;
        if (n == "Left") {
            control.Left = Integer(p);
        } else if (n == "Top") {
            control.Top = Integer(p);
        } else if (n == "Width") {
            control.Width = Integer(p);
        } else if (n == "Height") {
            control.Height = Integer(p);
        } else if (n == "Caption") {
            control.Caption = String(p);
        } else if (n == "Color") {
            control.Color = Color(p);
        } else if (n == "ParentFont") {
            control.ParentFont = Boolean(p);
        } else if (n == "Visible") {
            control.Visible = Boolean(p);
        } else if (n.starts_with("Font.")) {
            TFontData font = control.Font;
            if (n == "Font.Name") {
                font.Name = String(p);
            } else if (n == "Font.Height") {
                font.Height = Integer(p);
            } else if (n == "Font.Color") {
                font.Color = Color(p);
            } else if (n == "Font.Charset") {
                font.Charset = p.value.kind == TDfmValue::Kind::Integer
                                   ? static_cast<TFontCharset>(Integer(p))
                                   : Enum<TFontCharset>(p, {{"ANSI_CHARSET", ANSI_CHARSET},
                                                            {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                                            {"RUSSIAN_CHARSET", RUSSIAN_CHARSET}});
            } else if (n == "Font.Style") {
                if (p.value.kind != TDfmValue::Kind::Set)
                    Fail(p.line, n + " wants a set");
                static const std::map<std::string, TFontStyle> styles = {{"fsBold", TFontStyle::fsBold},
                                                                         {"fsItalic", TFontStyle::fsItalic},
                                                                         {"fsUnderline", TFontStyle::fsUnderline},
                                                                         {"fsStrikeOut", TFontStyle::fsStrikeOut}};
                font.Style.clear();
                for (const std::string& s : p.value.set) {
                    const auto it = styles.find(s);
                    if (it == styles.end())
                        Fail(p.line, s + " is not a font style");
                    font.Style.insert(it->second);
                }
            } else {
                return false;
            }
            control.Font = font;
        } else if (auto* win = dynamic_cast<TWinControl*>(&control); win != nullptr && n == "TabOrder") {
            win->TabOrder = Integer(p);
        } else {
            return false;
        }
        return true;
    }

    void ApplyForm(const TDfmProperty& p)
    {
        const std::string& n = p.name;
        if (n == "ClientWidth") {
            form_.ClientWidth = Integer(p);
        } else if (n == "ClientHeight") {
            form_.ClientHeight = Integer(p);
        } else if (n == "BorderStyle") {
            form_.BorderStyle = Enum<TFormBorderStyle>(p, {{"bsNone", TFormBorderStyle::bsNone},
                                                           {"bsSingle", TFormBorderStyle::bsSingle},
                                                           {"bsSizeable", TFormBorderStyle::bsSizeable},
                                                           {"bsDialog", TFormBorderStyle::bsDialog},
                                                           {"bsToolWindow", TFormBorderStyle::bsToolWindow},
                                                           {"bsSizeToolWin", TFormBorderStyle::bsSizeToolWin}});
        } else if (n == "PixelsPerInch") {
            const int ppi = Integer(p);
            // Positions are toolkit pixels, which are 96 to the inch.
            if (ppi != 96)
                Fail(p.line, "only a layout designed at 96 pixels per inch can be shown");
            form_.PixelsPerInch = ppi;
        } else if (n == "TextHeight") {
            Integer(p);  // the designer's font metric; the toolkit measures its own
        } else if (!ApplyControl(form_, p)) {
            Fail(p.line, "TForm has no property " + n);
        }
    }

    void ApplyEdit(TEdit& edit, const TDfmProperty& p)
    {
        if (p.name == "Text")
            edit.Text = String(p);
        else if (!ApplyControl(edit, p))
            Fail(p.line, "TEdit has no property " + p.name);
    }

    void ApplyButton(TButton& button, const TDfmProperty& p)
    {
        if (p.name == "OnClick") {
            const TNotifyEvent* handler = published_.FindMethod(Identifier(p));
            if (handler == nullptr)
                Fail(p.line, "no handler " + p.value.identifier);
            button.OnClick = *handler;
        } else if (p.name == "Default") {
            button.Default = Boolean(p);
        } else if (p.name == "Cancel") {
            button.Cancel = Boolean(p);
        } else if (!ApplyControl(button, p)) {
            Fail(p.line, "TButton has no property " + p.name);
        }
    }

    void ApplyComboBox(TComboBox& box, const TDfmProperty& p, std::optional<int>& itemIndex)
    {
        if (p.name == "Text") {
            box.Text = String(p);
        } else if (p.name == "Items.Strings") {
            if (p.value.kind != TDfmValue::Kind::List)
                Fail(p.line, "Items.Strings wants a list of strings");
            box.Items()->Clear();
            for (const TDfmValue& item : p.value.list) {
                if (item.kind != TDfmValue::Kind::String)
                    Fail(item.line, "Items.Strings holds only strings");
                box.Items()->Add(vcl::Utf16ToCp1251(item.string));
            }
        } else if (p.name == "ItemIndex") {
            itemIndex = Integer(p);  // the items may come later in the file
        } else if (p.name == "ItemHeight") {
            box.ItemHeight = Integer(p);
        } else if (p.name == "Style") {
            box.Style = Enum<TComboBoxStyle>(p, {{"csDropDown", TComboBoxStyle::csDropDown},
                                                 {"csSimple", TComboBoxStyle::csSimple},
                                                 {"csDropDownList", TComboBoxStyle::csDropDownList}});
        } else if (p.name == "AutoComplete") {
            box.AutoComplete = Boolean(p);
        } else if (!ApplyControl(box, p)) {
            Fail(p.line, "TComboBox has no property " + p.name);
        }
    }

    void MakeChild(const TDfmObject& object)
    {
        if (!object.children.empty())
            Fail(object.children.front().line, object.className + " cannot hold other controls");
        TControl* control = nullptr;
        if (object.className == "TLabel") {
            auto* label = new TLabel(&form_);
            label->Parent = &form_;
            for (const TDfmProperty& p : object.properties)
                if (!ApplyControl(*label, p))
                    Fail(p.line, "TLabel has no property " + p.name);
            control = label;
        } else if (object.className == "TEdit") {
            auto* edit = new TEdit(&form_);
            edit->Parent = &form_;
            for (const TDfmProperty& p : object.properties)
                ApplyEdit(*edit, p);
            control = edit;
        } else if (object.className == "TButton") {
            auto* button = new TButton(&form_);
            button->Parent = &form_;
            for (const TDfmProperty& p : object.properties)
                ApplyButton(*button, p);
            control = button;
        } else if (object.className == "TComboBox") {
            auto* box = new TComboBox(&form_);
            box->Parent = &form_;
            std::optional<int> itemIndex;
            for (const TDfmProperty& p : object.properties)
                ApplyComboBox(*box, p, itemIndex);
            if (itemIndex)
                box->ItemIndex = *itemIndex;
            control = box;
        } else {
            Fail(object.line, "unknown class " + object.className);
        }
        control->Name = object.name;
        const TPublished::TFieldBinder* field = published_.FindField(object.name);
        if (field == nullptr)
            Fail(object.line, "no field " + object.name + " in " + form_.Name);
        if (!(*field)(control))
            Fail(object.line, "the field " + object.name + " is not of class " + object.className);
        bound_.insert(object.name);
    }

    TForm& form_;
    const TPublished& published_;
    std::string source_;
    std::set<AnsiString> bound_;
};

AnsiString UpperCase(AnsiString s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

const TPublished::TFieldBinder* TPublished::FindField(const AnsiString& name) const
{
    const auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : &it->second;
}

const TNotifyEvent* TPublished::FindMethod(const AnsiString& name) const
{
    const auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : &it->second;
}

std::vector<AnsiString> TPublished::FieldNames() const
{
    std::vector<AnsiString> names;
    for (const auto& [name, binder] : fields_)
        names.push_back(name);
    return names;
}

void TForm::InitForm(const AnsiString& className, const TPublished& published)
{
    const AnsiString resource = UpperCase(className);
    const std::optional<std::string> text = vcl::LoadResource(resource);
    if (!text)
        throw EFormError("the resource " + resource + " is missing");
    LoadForm(*text, resource, className, published);
}

void TForm::LoadForm(std::string_view text, const AnsiString& sourceName, const AnsiString& className,
                     const TPublished& published)
{
    TDfmObject root;
    try {
        root = ReadDfm(text, sourceName);
    } catch (const EDfmError& e) {
        throw EFormError(e.what());
    }
    TLoader(*this, published, sourceName).Load(root, className);
}
