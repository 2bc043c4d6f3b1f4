#include "vcl/forms/Controls.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "vcl/qt/QtNative.h"

using vcl::qt::WidgetOf;

TNativeControl::~TNativeControl() = default;

namespace {

QColor ToQColor(TColor color)
{
    constexpr int SystemBtnFace = vcl::DecodeColor(clBtnFace).systemIndex;
    constexpr int SystemWindow = vcl::DecodeColor(clWindow).systemIndex;
    const vcl::TColorParts parts = vcl::DecodeColor(color);
    if (!parts.system)
        return QColor(parts.r, parts.g, parts.b);
    const QPalette palette = QApplication::palette();
    switch (parts.systemIndex) {
    case SystemBtnFace:
        return palette.color(QPalette::Button);
    case SystemWindow:
        return palette.color(QPalette::Base);
    default:
        return palette.color(QPalette::WindowText);
    }
}

}  // namespace

TControl::TControl(TComponent* AOwner, std::unique_ptr<TNativeControl> native)
    : TComponent(AOwner), native_(std::move(native))
{
}

TControl::~TControl()
{
    if (parent_ != nullptr) {
        std::erase(parent_->controls_, this);
        std::erase(parent_->tabOrder_, this);
    }
    delete native_->widget.data();
}

int TControl::GetLeft() const { return WidgetOf(this)->x(); }
void TControl::SetLeft(const int& value) { WidgetOf(this)->move(value, WidgetOf(this)->y()); }
int TControl::GetTop() const { return WidgetOf(this)->y(); }
void TControl::SetTop(const int& value) { WidgetOf(this)->move(WidgetOf(this)->x(), value); }
int TControl::GetWidth() const { return WidgetOf(this)->width(); }
void TControl::SetWidth(const int& value) { WidgetOf(this)->resize(value, WidgetOf(this)->height()); }
int TControl::GetHeight() const { return WidgetOf(this)->height(); }
void TControl::SetHeight(const int& value) { WidgetOf(this)->resize(WidgetOf(this)->width(), value); }

void TControl::AttachNative(TWinControl* parent)
{
    QWidget* widget = WidgetOf(this);
    const bool hidden = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
    widget->setParent(parent != nullptr ? WidgetOf(parent) : nullptr);
    if (parent != nullptr)
        widget->setVisible(!hidden);
}

// Back to inheriting: Qt hands the parent's font to a widget with none of its own.
void TControl::FollowParentFont() { WidgetOf(this)->setFont(QFont()); }

AnsiString TControl::GetCaption() const { return vcl::qt::FromQString(WidgetOf(this)->windowTitle()); }
void TControl::SetCaption(const AnsiString& value) { WidgetOf(this)->setWindowTitle(vcl::qt::ToQString(value)); }

void TControl::ApplyFont()
{
    QFont font(vcl::qt::ToQString(font_.Name));
    // Pixels at 96 dpi are the toolkit's logical pixels, so the font scales with the layout.
    font.setPixelSize(std::max(1, std::abs(font_.Height)));
    font.setBold(font_.Style.contains(TFontStyle::fsBold));
    font.setItalic(font_.Style.contains(TFontStyle::fsItalic));
    font.setUnderline(font_.Style.contains(TFontStyle::fsUnderline));
    font.setStrikeOut(font_.Style.contains(TFontStyle::fsStrikeOut));
    QWidget* widget = WidgetOf(this);
    widget->setFont(font);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(font_.Color));
    palette.setColor(QPalette::Text, ToQColor(font_.Color));
    palette.setColor(QPalette::ButtonText, ToQColor(font_.Color));
    widget->setPalette(palette);
    // Children that inherit the font follow, as in the designer.
    if (auto* container = dynamic_cast<TWinControl*>(this)) {
        for (int i = 0; i < container->ControlCount(); ++i) {
            TControl* child = container->Controls(i);
            if (child->parentFont_)
                child->font_ = font_;
        }
    }
}

void TControl::SetColor(const TColor& value)
{
    color_ = value;
    QWidget* widget = WidgetOf(this);
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), ToQColor(value));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

bool TControl::GetVisible() const { return !WidgetOf(this)->isHidden(); }
void TControl::SetVisible(const bool& value) { WidgetOf(this)->setVisible(value); }

HWND TWinControl::Handle() const { return vcl::qt::ToHandle(WidgetOf(this)); }

void TWinControl::ApplyTabOrder()
{
    for (std::size_t i = 1; i < tabOrder_.size(); ++i)
        QWidget::setTabOrder(WidgetOf(tabOrder_[i - 1]), WidgetOf(tabOrder_[i]));
}
