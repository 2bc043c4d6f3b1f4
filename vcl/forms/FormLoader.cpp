// Turning a form definition into controls. Written against the layer's own
// classes only, so every backend builds its windows from the same files.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "vcl/rtl/Cp1251.h"
#include "vcl/rtl/DfmReader.h"
#include "vcl/rtl/StartupMarks.h"
#include "vcl/forms/Forms.h"
#include "vcl/forms/Native.h"
#include "vcl/forms/Resources.h"
#include "vcl/forms/StdCtrls.h"

namespace {

// Reads property values, naming the line of anything it cannot use.
class TValues {
public:
    // Holds the published table by reference, so the table must outlive this reader. The source
    // name is its own copy and starts each error message.
    TValues(const TPublished& published, std::string source) : published_(published), source_(std::move(source)) {}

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

    // The definition holds UTF-16 text while the controls take CP1251, so the conversion happens
    // here, before a rule sees the value.
    AnsiString String(const TDfmProperty& p) const
    {
        if (p.value.kind != TDfmValue::Kind::String)
            Fail(p.line, p.name + " wants a string");
        return vcl::Utf16ToCp1251(p.value.string);
    }

    // The reference points into the parsed definition and is good only as long as that definition
    // is.
    const std::string& Identifier(const TDfmProperty& p) const
    {
        if (p.value.kind != TDfmValue::Kind::Identifier)
            Fail(p.line, p.name + " wants a name");
        return p.value.identifier;
    }

    // Value names ignore case, as the format's names do.
    template <class T>
    T Enum(const TDfmProperty& p, std::initializer_list<std::pair<const char*, T>> names) const
    {
        // Fails first if the value is not a name at all. After that the first match wins, so
        // "clwindow" gives clWindow, and a name outside the list stops the load.
        const std::string& name = Identifier(p);
        for (const auto& [candidate, value] : names)
            if (SameDfmName(candidate, name))
                return value;
        Fail(p.line, name + " is not a value of " + p.name);
    }

    bool Boolean(const TDfmProperty& p) const { return Enum<bool>(p, {{"True", true}, {"False", false}}); }

    TColor Color(const TDfmProperty& p) const
    {
        // A colour may be written as a number or as a name. A number is taken as it is, while a
        // name must be one of the three listed below.
        if (p.value.kind == TDfmValue::Kind::Integer)
            return static_cast<TColor>(p.value.integer);
        return Enum<TColor>(p, {{"clBtnFace", clBtnFace}, {"clWindowText", clWindowText}, {"clWindow", clWindow}});
    }

    TFontCharset Charset(const TDfmProperty& p) const
    {
        // The same two forms as for a colour: a number is cast without a check against the listed
        // charsets.
        if (p.value.kind == TDfmValue::Kind::Integer)
            return static_cast<TFontCharset>(Integer(p));
        return Enum<TFontCharset>(p, {{"ANSI_CHARSET", ANSI_CHARSET},
                                      {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                      {"RUSSIAN_CHARSET", RUSSIAN_CHARSET}});
    }

    std::set<TFontStyle> FontStyle(const TDfmProperty& p) const
    {
        if (p.value.kind != TDfmValue::Kind::Set)
            Fail(p.line, p.name + " wants a set");
        std::set<TFontStyle> style;
        for (const std::string& s : p.value.set) {
            // Each element is wrapped as a property of its own, with the name and line of the
            // whole set, so that Enum can do the matching and the reporting. A bad element in
            // Font.Style then fails as "fsWide is not a value of Font.Style". An empty set skips
            // the loop and gives a plain style.
            TDfmProperty element{p.name, TDfmValue{TDfmValue::Kind::Identifier, 0, s, {}, {}, {}, p.line}, p.line};
            style.insert(Enum<TFontStyle>(element, {{"fsBold", TFontStyle::fsBold},
                                                    {"fsItalic", TFontStyle::fsItalic},
                                                    {"fsUnderline", TFontStyle::fsUnderline},
                                                    {"fsStrikeOut", TFontStyle::fsStrikeOut}}));
        }
        return style;
    }

    std::vector<AnsiString> Strings(const TDfmProperty& p) const
    {
        if (p.value.kind != TDfmValue::Kind::List)
            Fail(p.line, p.name + " wants a list of strings");
        std::vector<AnsiString> strings;
        for (const TDfmValue& item : p.value.list) {
            // The item's own line is reported here, not the property's, as a list can run over
            // many lines.
            if (item.kind != TDfmValue::Kind::String)
                Fail(item.line, p.name + " holds only strings");
            strings.push_back(vcl::Utf16ToCp1251(item.string));
        }
        return strings;
    }

    // Returns a copy of the handler, so a button that keeps it does not depend on the published
    // table, which may be a temporary of the form's constructor.
    TNotifyEvent Handler(const TDfmProperty& p) const
    {
        const TNotifyEvent* handler = published_.FindMethod(Identifier(p));
        if (handler == nullptr)
            Fail(p.line, "no handler " + p.value.identifier);
        return *handler;
    }

private:
    const TPublished& published_;
    std::string source_;
};

// When a property takes its value. A definition may list properties in any
// order, while some depend on others: they wait for what they depend on.
enum class TWhen {
    InOrder,
    // After the object's other properties: ItemIndex picks from the items,
    // which may come after it.
    AfterTheOthers,
    // After those: a combo box's Text is what it showed when saved, typed
    // or picked, and goes over the item ItemIndex picks.
    Last,
    // Once the form's controls are all made, in the order of the values: a
    // place in the tab order may be among controls made after this one.
    AfterTheSiblings,
};

// How one property of a class takes its value.
struct TRule {
    // Compared with the property's whole name, so a dotted one such as "Font.Name" is a single
    // entry here and not a nested object.
    const char* name;
    // Takes the base class so that rules for different classes fit in one list; Rule puts the cast
    // to the real class inside.
    std::function<void(const TValues&, TControl&, const TDfmProperty&)> apply;
    TWhen when = TWhen::InOrder;
};

// C has to be spelled out by the caller, because a lambda's parameters are not deduced through a
// function pointer. The static_cast is unchecked: a rule made for C may only be applied to an
// object that is a C, which the pairing in ControlClasses has to guarantee.
template <class C>
TRule Rule(const char* name, void (*apply)(const TValues&, C&, const TDfmProperty&), TWhen when = TWhen::InOrder)
{
    return {name, [apply](const TValues& v, TControl& c, const TDfmProperty& p) { apply(v, static_cast<C&>(c), p); },
            when};
}

template <class C>
TRule FontRule(const char* name, void (*apply)(const TValues&, TFontData&, const TDfmProperty&))
{
    return {name, [apply](const TValues& v, TControl& c, const TDfmProperty& p) {
                // Works on a copy of the whole font and writes it back, so parts set by earlier
                // properties are kept: Font.Height followed by Font.Style leaves both in place.
                TFontData font = c.Font;
                apply(v, font, p);
                c.Font = font;
            }};
}

using TRules = std::vector<TRule>;

// Takes the left list by value and extends that copy, so the shared base table is not changed.
// ApplyAll uses the first rule that matches, so a rule on the right cannot replace one of the same
// name on the left.
TRules operator+(TRules a, const TRules& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const TRules& ControlRules()
{
    // Built on the first call and kept until the program ends, which lets the loader hold plain
    // pointers to single rules. ParentFont and the Font entries are all applied in the
    // definition's order, so a ParentFont of True that follows them puts the parent's font back
    // over theirs.
    static const TRules rules = {
        Rule<TControl>("Left", [](const TValues& v, TControl& c, const TDfmProperty& p) { c.Left = v.Integer(p); }),
        Rule<TControl>("Top", [](const TValues& v, TControl& c, const TDfmProperty& p) { c.Top = v.Integer(p); }),
        Rule<TControl>("Width", [](const TValues& v, TControl& c, const TDfmProperty& p) { c.Width = v.Integer(p); }),
        Rule<TControl>("Height", [](const TValues& v, TControl& c, const TDfmProperty& p) { c.Height = v.Integer(p); }),
        Rule<TControl>("Caption",
                       [](const TValues& v, TControl& c, const TDfmProperty& p) { c.Caption = v.String(p); }),
        Rule<TControl>("Color", [](const TValues& v, TControl& c, const TDfmProperty& p) { c.Color = v.Color(p); }),
        Rule<TControl>("ParentFont",
                       [](const TValues& v, TControl& c, const TDfmProperty& p) { c.ParentFont = v.Boolean(p); }),
        Rule<TControl>("Visible",
                       [](const TValues& v, TControl& c, const TDfmProperty& p) { c.Visible = v.Boolean(p); }),
        FontRule<TControl>("Font.Name",
                           [](const TValues& v, TFontData& f, const TDfmProperty& p) { f.Name = v.String(p); }),
        FontRule<TControl>("Font.Height",
                           [](const TValues& v, TFontData& f, const TDfmProperty& p) { f.Height = v.Integer(p); }),
        FontRule<TControl>("Font.Color",
                           [](const TValues& v, TFontData& f, const TDfmProperty& p) { f.Color = v.Color(p); }),
        FontRule<TControl>("Font.Charset",
                           [](const TValues& v, TFontData& f, const TDfmProperty& p) { f.Charset = v.Charset(p); }),
        FontRule<TControl>("Font.Style",
                           [](const TValues& v, TFontData& f, const TDfmProperty& p) { f.Style = v.FontStyle(p); }),
    };
    return rules;
}

const TRules& WinControlRules()
{
    // TabOrder is added at this level, so a definition that gives one to a label, which uses
    // ControlRules, is refused as having no such property.
    static const TRules rules =
        ControlRules() +
        TRules{
            Rule<TWinControl>(
                "TabOrder", [](const TValues& v, TWinControl& c, const TDfmProperty& p) { c.TabOrder = v.Integer(p); },
                TWhen::AfterTheSiblings),
        };
    return rules;
}

const TRules& FormRules()
{
    // Starts from ControlRules and not WinControlRules, so a form's definition cannot carry a
    // TabOrder.
    static const TRules rules =
        ControlRules() +
        TRules{
            Rule<TForm>("ClientWidth",
                        [](const TValues& v, TForm& f, const TDfmProperty& p) { f.ClientWidth = v.Integer(p); }),
            Rule<TForm>("ClientHeight",
                        [](const TValues& v, TForm& f, const TDfmProperty& p) { f.ClientHeight = v.Integer(p); }),
            Rule<TForm>("BorderStyle",
                        [](const TValues& v, TForm& f, const TDfmProperty& p) {
                            f.BorderStyle =
                                v.Enum<TFormBorderStyle>(p, {{"bsNone", TFormBorderStyle::bsNone},
                                                             {"bsSingle", TFormBorderStyle::bsSingle},
                                                             {"bsSizeable", TFormBorderStyle::bsSizeable},
                                                             {"bsDialog", TFormBorderStyle::bsDialog},
                                                             {"bsToolWindow", TFormBorderStyle::bsToolWindow},
                                                             {"bsSizeToolWin", TFormBorderStyle::bsSizeToolWin}});
                        }),
            Rule<TForm>("PixelsPerInch",
                        [](const TValues& v, TForm& f, const TDfmProperty& p) {
                            // Positions are used as written, with no scaling, so a form saved at
                            // 120 is refused instead of being shown with the wrong proportions.
                            const int ppi = v.Integer(p);
                            // Positions are toolkit pixels, which are 96 to the inch.
                            if (ppi != 96)
                                v.Fail(p.line, "only a layout designed at 96 pixels per inch can be shown");
                            f.PixelsPerInch = ppi;
                        }),
            // The designer's font metric; the toolkit measures its own.
            Rule<TForm>("TextHeight", [](const TValues& v, TForm&, const TDfmProperty& p) { v.Integer(p); }),
        };
    return rules;
}

const TRules& EditRules()
{
    static const TRules rules =
        WinControlRules() +
        TRules{
            Rule<TEdit>("Text", [](const TValues& v, TEdit& e, const TDfmProperty& p) { e.Text = v.String(p); }),
        };
    return rules;
}

const TRules& ButtonRules()
{
    static const TRules rules =
        WinControlRules() +
        TRules{
            Rule<TButton>("OnClick",
                          [](const TValues& v, TButton& b, const TDfmProperty& p) { b.OnClick = v.Handler(p); }),
            Rule<TButton>("Default",
                          [](const TValues& v, TButton& b, const TDfmProperty& p) { b.Default = v.Boolean(p); }),
            Rule<TButton>("Cancel",
                          [](const TValues& v, TButton& b, const TDfmProperty& p) { b.Cancel = v.Boolean(p); }),
        };
    return rules;
}

const TRules& ComboBoxRules()
{
    // The order of entries in this table has no effect; the TWhen of each does the work. If a
    // definition lists ItemIndex = 1, then Text, then Items.Strings, the items are filled first,
    // the index picks the second of them, and the text is set at the end.
    static const TRules rules =
        WinControlRules() +
        TRules{
            Rule<TComboBox>(
                "Text", [](const TValues& v, TComboBox& b, const TDfmProperty& p) { b.Text = v.String(p); },
                TWhen::Last),
            Rule<TComboBox>("Items.Strings",
                            [](const TValues& v, TComboBox& b, const TDfmProperty& p) {
                                // Read in full before the list is cleared, so a bad entry fails
                                // while the old items are still there.
                                const std::vector<AnsiString> items = v.Strings(p);
                                b.Items()->Clear();
                                for (const AnsiString& item : items)
                                    b.Items()->Add(item);
                            }),
            Rule<TComboBox>(
                "ItemIndex", [](const TValues& v, TComboBox& b, const TDfmProperty& p) { b.ItemIndex = v.Integer(p); },
                TWhen::AfterTheOthers),
            Rule<TComboBox>("ItemHeight",
                            [](const TValues& v, TComboBox& b, const TDfmProperty& p) { b.ItemHeight = v.Integer(p); }),
            Rule<TComboBox>("Style",
                            [](const TValues& v, TComboBox& b, const TDfmProperty& p) {
                                b.Style =
                                    v.Enum<TComboBoxStyle>(p, {{"csDropDown", TComboBoxStyle::csDropDown},
                                                               {"csSimple", TComboBoxStyle::csSimple},
                                                               {"csDropDownList", TComboBoxStyle::csDropDownList}});
                            }),
            Rule<TComboBox>("AutoComplete", [](const TValues& v, TComboBox& b,
                                               const TDfmProperty& p) { b.AutoComplete = v.Boolean(p); }),
        };
    return rules;
}

// The classes a definition may hold inside a form.
struct TControlClass {
    const char* name;
    TControl* (*make)(TForm& form);
    // A function and not a table: the rules are then built when first asked for, and this array
    // does not depend on the order in which static objects are initialized.
    const TRules& (*rules)();
};

template <class C>
TControl* Make(TForm& form)
{
    // The form is passed as owner, so a control made before a later failure stays with the form
    // and is not deleted here.
    auto* control = new C(&form);
    // Done before any property is applied: attaching copies the form's font, and a Font entry read
    // later then changes that copy instead of being overwritten by it.
    control->Parent = &form;
    return control;
}

// To add a class, give it a rule table whose rules are written for that class or a base of it,
// since the cast inside each rule is not checked.
const TControlClass ControlClasses[] = {
    {"TLabel", Make<TLabel>, ControlRules},
    {"TEdit", Make<TEdit>, EditRules},
    {"TButton", Make<TButton>, ButtonRules},
    {"TComboBox", Make<TComboBox>, ComboBoxRules},
};

// Good for one Load: the bound names and the postponed properties pile up in members and are not
// cleared. The definition must stay alive and unmoved during that call, as postponed entries point
// into it.
class TLoader {
public:
    TLoader(TForm& form, const TPublished& published, std::string source)
        : form_(form), published_(published), values_(published, std::move(source))
    {
    }

    void Load(const TDfmObject& root, const AnsiString& className)
    {
        // Checked before anything is touched, so a definition meant for another form leaves this
        // one unchanged.
        if (!SameDfmName(root.className, className))
            values_.Fail(root.line, "the definition is of " + root.className + ", not " + className);
        form_.Name = root.name;
        // The form comes before its children so that they take the font the definition gives it
        // when they are attached.
        ApplyAll(form_, root, FormRules(), "TForm");
        for (const TDfmObject& child : root.children)
            MakeChild(child);
        // Each takes its place among all of them, the lowest value first.
        std::stable_sort(afterSiblings_.begin(), afterSiblings_.end(),
                         [](const TDeferred& a, const TDeferred& b) { return a.value < b.value; });
        // Going upwards, each control lands behind those already placed and does not push them
        // along. With A, B and C made in that order and values 2, 0 and 1, the list goes from A B
        // C to B A C, then B C A, and the last step leaves A at the end.
        for (const TDeferred& d : afterSiblings_)
            d.rule->apply(values_, *d.control, *d.property);
        QW_MARK("controls made");
        // Compares positions, sizes and visibility, so it has to wait until all the controls have
        // theirs.
        AssignLabelsByLayout(form_);
        QW_MARK("labels assigned");
        // The opposite check to the one in MakeChild: there an object needs a field, here a field
        // needs an object. Without it a form could start with a pointer that nothing has filled
        // in.
        for (const AnsiString& field : published_.FieldNames())
            if (bound_.count(field) == 0)
                values_.Fail(root.line, "no control for the field " + field);
    }

private:
    // Owns nothing: the rule lives in a static table, the control belongs to the form, and the
    // property is part of the definition being loaded.
    struct TDeferred {
        const TRule* rule;
        TControl* control;
        const TDfmProperty* property;
        std::int64_t value;  // the order they are applied in
    };

    void ApplyAll(TControl& control, const TDfmObject& object, const TRules& rules, const std::string& className)
    {
        // Local, as these two phases end with the object itself, while TabOrder entries go to a
        // member that collects them from all the children.
        std::vector<std::pair<const TRule*, const TDfmProperty*>> afterTheOthers, last;
        for (const TDfmProperty& p : object.properties) {
            const auto rule =
                std::find_if(rules.begin(), rules.end(), [&p](const TRule& r) { return SameDfmName(r.name, p.name); });
            // An unknown property stops the load and is not skipped, so new content in a
            // definition needs a rule here first.
            if (rule == rules.end())
                values_.Fail(p.line, className + " has no property " + p.name);
            switch (rule->when) {
            case TWhen::InOrder:
                rule->apply(values_, control, p);
                break;
            case TWhen::AfterTheOthers:
                afterTheOthers.emplace_back(&*rule, &p);
                break;
            case TWhen::Last:
                last.emplace_back(&*rule, &p);
                break;
            case TWhen::AfterTheSiblings:
                // A value it cannot use is still named on its own line, before any later one.
                afterSiblings_.push_back({&*rule, &control, &p, values_.Integer(p)});
                break;
            }
        }
        // Both lists keep the definition's order within themselves; only their order relative to
        // each other matters, as a text set earlier could be replaced by the item that ItemIndex
        // picks.
        for (const auto& [rule, p] : afterTheOthers)
            rule->apply(values_, control, *p);
        for (const auto& [rule, p] : last)
            rule->apply(values_, control, *p);
    }

    void MakeChild(const TDfmObject& object)
    {
        // Only one level of controls is supported. The error gives the line of the first nested
        // object, where the definition has to change.
        if (!object.children.empty())
            values_.Fail(object.children.front().line, object.className + " cannot hold other controls");
        const auto* cls =
            std::find_if(std::begin(ControlClasses), std::end(ControlClasses),
                         [&object](const TControlClass& c) { return SameDfmName(c.name, object.className); });
        if (cls == std::end(ControlClasses))
            values_.Fail(object.line, "unknown class " + object.className);
        // From here on the control exists and is attached to the form, even if one of the checks
        // below fails.
        TControl* control = cls->make(form_);
        ApplyAll(*control, object, cls->rules(), cls->name);
        control->Name = object.name;
        const TPublished::TFieldBinder* field = published_.FindField(object.name);
        if (field == nullptr)
            values_.Fail(object.line, "no field " + object.name + " in " + form_.Name);
        // The binder casts to the field's declared type and stores the result. An object of class
        // TEdit for a field declared as TButton* makes the cast give null, which is reported here
        // as the wrong class.
        if (!(*field)(control))
            values_.Fail(object.line, "the field " + object.name + " is not of class " + object.className);
        // Recorded only after the binder has succeeded, so a name in this set stands for a field
        // that holds a control.
        bound_.insert(object.name);
    }

    TForm& form_;
    const TPublished& published_;
    TValues values_;
    std::set<AnsiString> bound_;
    std::vector<TDeferred> afterSiblings_;
};

}  // namespace

// Null means the name was not published. Otherwise the pointer leads into the map and stays valid
// while the table exists and the entry is not removed.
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
    // The map is sorted by name, so when several fields lack a control, the first in that order is
    // the one reported.
    for (const auto& [name, binder] : fields_)
        names.push_back(name);
    return names;
}

void TForm::InitForm(const AnsiString& className, const TPublished& published)
{
    // For class TForm1 the resource is TFORM1, and that is also the source name seen in error
    // messages.
    const AnsiString resource = UpperCase(className);
    const std::optional<std::string> text = vcl::LoadResource(resource);
    if (!text)
        throw EFormError("the resource " + resource + " is missing");
    LoadForm(*text, resource, className, published);
}

void TForm::LoadForm(std::string_view text, const AnsiString& sourceName, const AnsiString& className,
                     const TPublished& published)
{
    // Declared outside the try block because the loader below still reads it and keeps pointers
    // into it until Load returns.
    TDfmObject root;
    try {
        root = ReadDfm(text, sourceName);
        QW_MARK("form definition read");
    } catch (const EDfmError& e) {
        // Syntax errors are turned into the same type as errors in the content, so a caller has
        // one exception to catch for a bad definition.
        throw EFormError(e.what());
    }
    // Cleared however the reading ends: a form left half read still makes
    // its windows when they are asked for.
    struct TLoadingScope {
        TForm& form;
        // The flag is set on construction and cleared by the destructor, which also runs when Load
        // throws.
        explicit TLoadingScope(TForm& f) : form(f) { form.SetLoading(true); }
        ~TLoadingScope() { form.SetLoading(false); }
    };
    {
        // The inner block ends the loading state before the backend is told that the form is
        // loaded. If Load throws, that call is skipped but the flag is still cleared.
        TLoadingScope loading(*this);
        TLoader(*this, published, sourceName).Load(root, className);
    }
    vcl::native::Loaded(*this);
    QW_MARK("form built");
}
