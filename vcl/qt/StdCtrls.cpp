#include "vcl/StdCtrls.h"

#include <limits>

#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "vcl/qt/QtNative.h"

using vcl::qt::FromQString;
using vcl::qt::ToQString;
using vcl::qt::WidgetAs;

namespace {

template <class W>
std::unique_ptr<TNativeControl> Make()
{
    return std::make_unique<TNativeControl>(new W);
}

class TComboBoxStrings : public TStrings {
public:
    explicit TComboBoxStrings(QComboBox* box) : box_(box) {}
    int Count() const override { return box_ ? box_->count() : 0; }
    AnsiString Get(int index) const override
    {
        if (!box_ || index < 0 || index >= box_->count())
            throw std::out_of_range("list index out of bounds");
        return FromQString(box_->itemText(index));
    }
    void Add(const AnsiString& text) override
    {
        // Adding an item must not change what the edit part shows.
        const QString shown = box_->currentText();
        box_->addItem(ToQString(text));
        box_->setEditText(shown);
    }
    void Clear() override
    {
        const QString shown = box_->currentText();
        box_->clear();
        box_->setEditText(shown);
    }

private:
    QPointer<QComboBox> box_;
};

}  // namespace

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, Make<QLabel>())
{
    auto* label = WidgetAs<QLabel>(this);
    label->setFocusPolicy(Qt::NoFocus);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
}

AnsiString TLabel::GetCaption() const { return FromQString(WidgetAs<QLabel>(this)->text()); }
void TLabel::SetCaption(const AnsiString& value) { WidgetAs<QLabel>(this)->setText(ToQString(value)); }

void TLabel::AttachFocusControl(TWinControl* control)
{
    // The buddy gives the field its accessible name and the labelled-by relation.
    WidgetAs<QLabel>(this)->setBuddy(control != nullptr ? vcl::qt::WidgetOf(control) : nullptr);
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner, Make<QLineEdit>())
{
    // The field takes whatever is typed or pasted, whole.
    WidgetAs<QLineEdit>(this)->setMaxLength(std::numeric_limits<int>::max());
}

AnsiString TEdit::GetText() const { return FromQString(WidgetAs<QLineEdit>(this)->text()); }
void TEdit::SetText(const AnsiString& value)
{
    auto* edit = WidgetAs<QLineEdit>(this);
    edit->setText(ToQString(value));
    // A long length reads from its first digit, as a system edit control shows it.
    edit->setCursorPosition(0);
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, Make<QPushButton>())
{
    auto* button = WidgetAs<QPushButton>(this);
    // Enter clicks a button only while it has the focus; Space always does.
    button->setAutoDefault(true);
    QObject::connect(button, &QPushButton::clicked, button, [this] {
        if (OnClick)
            OnClick(this);
    });
}

AnsiString TButton::GetCaption() const { return FromQString(WidgetAs<QPushButton>(this)->text()); }
void TButton::SetCaption(const AnsiString& value) { WidgetAs<QPushButton>(this)->setText(ToQString(value)); }
void TButton::Click() { WidgetAs<QPushButton>(this)->click(); }
bool TButton::GetDefault() const { return WidgetAs<QPushButton>(this)->isDefault(); }
void TButton::SetDefault(const bool& value) { WidgetAs<QPushButton>(this)->setDefault(value); }

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner, Make<QComboBox>())
{
    auto* box = WidgetAs<QComboBox>(this);
    items_ = std::make_unique<TComboBoxStrings>(box);
    box->setEditable(true);
    // Typed text is the unit field's content, never a new list item.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    SetAutoComplete(true);
}

TComboBox::~TComboBox() = default;

AnsiString TComboBox::GetText() const { return FromQString(WidgetAs<QComboBox>(this)->currentText()); }

void TComboBox::SetText(const AnsiString& value)
{
    auto* box = WidgetAs<QComboBox>(this);
    const QString text = ToQString(value);
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

int TComboBox::GetItemIndex() const
{
    auto* box = WidgetAs<QComboBox>(this);
    // Typed text that is not an item leaves no item selected.
    const int index = box->currentIndex();
    return index >= 0 && box->itemText(index) == box->currentText() ? index : -1;
}

void TComboBox::SetItemIndex(const int& value)
{
    auto* box = WidgetAs<QComboBox>(this);
    if (value < 0 || value >= box->count()) {
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(QString());
        return;
    }
    box->setCurrentIndex(value);
}

void TComboBox::SetStyle(const TComboBoxStyle& value)
{
    style_ = value;
    auto* box = WidgetAs<QComboBox>(this);
    const bool editable = value != TComboBoxStyle::csDropDownList;
    if (box->isEditable() == editable)
        return;
    const bool complete = GetAutoComplete();
    box->setEditable(editable);
    if (editable) {
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
        SetAutoComplete(complete);
    }
}

bool TComboBox::GetAutoComplete() const
{
    auto* box = WidgetAs<QComboBox>(this);
    return box->isEditable() && box->completer() != nullptr;
}

void TComboBox::SetAutoComplete(const bool& value)
{
    auto* box = WidgetAs<QComboBox>(this);
    if (!box->isEditable())
        return;
    if (!value) {
        box->setCompleter(nullptr);
        return;
    }
    // Completes inline from the items, as the designer's drop-down does.
    auto* completer = new QCompleter(box->model(), box);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    box->setCompleter(completer);
}

void TComboBox::SetItemHeight(const int& value) { itemHeight_ = value; }
