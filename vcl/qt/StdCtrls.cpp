#include "vcl/forms/StdCtrls.h"

#include <limits>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "vcl/qt/QtNative.h"

using vcl::qt::FromQString;
using vcl::qt::ToQString;
using vcl::qt::WidgetAs;

namespace {

template <class W>
TNativePtr Make()
{
    return TNativePtr(new TNativeControl(new W));
}

// Puts the box in the state a fresh box reaches when `shown` is picked or
// typed into it: the list on the item of exactly that text (or none), the
// completer's prefix on the text, no selection. Qt keeps each of these on
// its own, and the order of a form's definition (text, then items, then
// index) would otherwise leave the completer on the first item, which Enter
// then puts into the box.
void Settle(QComboBox* box, const QString& shown)
{
    box->setCurrentIndex(box->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (!box->isEditable())
        return;
    if (box->lineEdit()->text() != shown)
        box->lineEdit()->setText(shown);
    box->lineEdit()->deselect();
    if (QCompleter* completer = box->completer())
        completer->setCompletionPrefix(shown);
}

// Enter in the field takes Qt's inline completion whenever the whole text
// is selected: "к" selected would become "кГц". Completion already shows the
// item as it is (see SetAutoComplete), so Enter has nothing to add; a prefix
// no item begins with leaves it nothing to put in. Typing sets the prefix anew.
class TEnterKeepsTheText : public QObject {
public:
    explicit TEnterKeepsTheText(QComboBox* box) : QObject(box->lineEdit()), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || box_ == nullptr || box_->completer() == nullptr)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        QCompleter* completer = box_->completer();
        const QString text = box_->lineEdit()->text();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && completer->currentCompletion() != text)
            completer->setCompletionPrefix(text + QChar(0xFFFF));
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QComboBox> box_;
};

void PrepareEditPart(QComboBox* box)
{
    // The box holds the focus and hands keys to its line edit directly.
    auto* keeper = new TEnterKeepsTheText(box);
    box->installEventFilter(keeper);
    box->lineEdit()->installEventFilter(keeper);
    // Typed text is the unit field's content, never a new list item.
    box->setInsertPolicy(QComboBox::NoInsert);
    QLineEdit* line = box->lineEdit();
    line->setMaxLength(std::numeric_limits<int>::max());
    // Qt re-picks the item that matches the text in other letters when the
    // field loses the focus or takes Enter, rewriting "мгц" as "МГц"; the
    // text stays as typed, and ItemIndex reads the item it shows.
    QObject::disconnect(line, &QLineEdit::editingFinished, box, nullptr);
    QObject::disconnect(line, &QLineEdit::returnPressed, box, nullptr);
    // The completer's prefix follows the text however it changes; Qt leaves
    // it behind after Backspace and after a text set from code.
    QObject::connect(line, &QLineEdit::textChanged, box, [box](const QString& text) {
        if (QCompleter* completer = box->completer(); completer != nullptr && completer->completionPrefix() != text)
            completer->setCompletionPrefix(text);
    });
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
        Settle(box_, shown);
    }
    void Clear() override
    {
        const QString shown = box_->currentText();
        box_->clear();
        Settle(box_, shown);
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
    PrepareEditPart(box);
    SetAutoComplete(true);
    // An item selected in the closed list comes from an assistive tool (its
    // Toggle action): that is a pick, as a click on the item would be. While
    // the list is open, the keys only browse it until Enter.
    QObject::connect(box->view()->selectionModel(), &QItemSelectionModel::selectionChanged, box, [box] {
        const QModelIndexList selected = box->view()->selectionModel()->selectedIndexes();
        if (box->view()->isVisible() || selected.size() != 1)
            return;
        const int row = selected.front().row();
        if (row != box->currentIndex() || box->currentText() != box->itemText(row))
            Settle(box, box->itemText(row));
    });
}

TComboBox::~TComboBox() = default;

AnsiString TComboBox::GetText() const { return FromQString(WidgetAs<QComboBox>(this)->currentText()); }

void TComboBox::SetText(const AnsiString& value) { Settle(WidgetAs<QComboBox>(this), ToQString(value)); }

int TComboBox::GetItemIndex() const
{
    auto* box = WidgetAs<QComboBox>(this);
    // The item the box shows, however its text got there; typed text that is
    // no item, or an item in other letters, selects none.
    const int index = box->currentIndex();
    if (index >= 0 && box->itemText(index) == box->currentText())
        return index;
    return box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TComboBox::SetItemIndex(const int& value)
{
    auto* box = WidgetAs<QComboBox>(this);
    Settle(box, value >= 0 && value < box->count() ? box->itemText(value) : QString());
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
        PrepareEditPart(box);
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
    // Qt keeps the typed letters ("м" shows "мГц"); a system combo box shows
    // the item as it is ("МГц"), the completed tail still selected. Queued:
    // the line edit connects its own handler at every focus-in, after ours.
    QObject::connect(
        completer, qOverload<const QString&>(&QCompleter::highlighted), box,
        [box](const QString& item) {
            QLineEdit* line = box->lineEdit();
            if (line == nullptr || line->text() == item || line->text().compare(item, Qt::CaseInsensitive) != 0)
                return;
            const bool tail = line->hasSelectedText();
            const int typed = tail ? line->selectionStart() : line->cursorPosition();
            line->setText(item);
            if (tail)
                line->setSelection(static_cast<int>(item.size()), typed - static_cast<int>(item.size()));
            else
                line->setCursorPosition(typed);
        },
        Qt::QueuedConnection);
    Settle(box, box->currentText());
}

void TComboBox::SetItemHeight(const int& value) { itemHeight_ = value; }
