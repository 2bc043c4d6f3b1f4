// The controls' hooks on Qt widgets.
#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "vcl/forms/Native.h"
#include "vcl/qt/QtNative.h"

using vcl::qt::WidgetOf;

TNativeControl::~TNativeControl() { delete widget.data(); }

void TNativeDeleter::operator()(TNativeControl* native) const { delete native; }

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

namespace vcl::native {

void Adopt(TControl& control) { (void)control; }  // the widget is reached through the control only

TBounds Bounds(const TControl& control)
{
    const QWidget* widget = WidgetOf(&control);
    return {widget->x(), widget->y(), widget->width(), widget->height()};
}

// For a window, move() places the frame and resize() sizes the client area,
// as the layer has it.
void Move(TControl& control, int left, int top) { WidgetOf(&control)->move(left, top); }
void Resize(TControl& control, int width, int height) { WidgetOf(&control)->resize(width, height); }

void SetParent(TControl& control, TWinControl* parent)
{
    QWidget* widget = WidgetOf(&control);
    const bool hidden = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
    widget->setParent(parent != nullptr ? WidgetOf(parent) : nullptr);
    // Qt keeps a widget hidden on purpose hidden through setParent, and
    // shows any other with its new parent: only one joining a parent already
    // on screen is shown here. Shown earlier, before it has a size, it would
    // get one worked out from its contents and fonts, only to be sized again.
    if (parent != nullptr && !hidden && WidgetOf(parent)->isVisible())
        widget->show();
}

AnsiString Text(const TControl& control) { return vcl::qt::FromQString(WidgetOf(&control)->windowTitle()); }
void SetText(TControl& control, const AnsiString& text)
{
    WidgetOf(&control)->setWindowTitle(vcl::qt::ToQString(text));
}

void SetFont(TControl& control, const TFontData& font)
{
    QFont qfont(vcl::qt::ToQString(font.Name));
    // Pixels at 96 dpi are the toolkit's logical pixels, so the font scales with the layout.
    qfont.setPixelSize(std::max(1, std::abs(font.Height)));
    qfont.setBold(font.Style.contains(TFontStyle::fsBold));
    qfont.setItalic(font.Style.contains(TFontStyle::fsItalic));
    qfont.setUnderline(font.Style.contains(TFontStyle::fsUnderline));
    qfont.setStrikeOut(font.Style.contains(TFontStyle::fsStrikeOut));
    QWidget* widget = WidgetOf(&control);
    widget->setFont(qfont);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(font.Color));
    palette.setColor(QPalette::Text, ToQColor(font.Color));
    palette.setColor(QPalette::ButtonText, ToQColor(font.Color));
    widget->setPalette(palette);
}

// Back to inheriting: Qt hands the parent's font to a widget with none of its own.
void FollowParentFont(TControl& control) { WidgetOf(&control)->setFont(QFont()); }

void SetColor(TControl& control, TColor color)
{
    QWidget* widget = WidgetOf(&control);
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), ToQColor(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

bool Visible(const TControl& control) { return !WidgetOf(&control)->isHidden(); }
void SetVisible(TControl& control, bool visible) { WidgetOf(&control)->setVisible(visible); }

HWND Handle(const TWinControl& control) { return vcl::qt::ToHandle(WidgetOf(&control)); }

void ApplyTabOrder(TWinControl& parent, const std::vector<TWinControl*>& order)
{
    (void)parent;
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(WidgetOf(order[i - 1]), WidgetOf(order[i]));
}

}  // namespace vcl::native
