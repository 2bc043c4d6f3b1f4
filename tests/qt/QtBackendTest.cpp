// What the Qt backend adds of its own: the message box it draws, and the
// decimal separator it takes from the toolkit's locale and keeps up to date.
#include <initializer_list>
#include <memory>
#include <optional>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QtCore/private/qlocale_p.h>
#include <gtest/gtest.h>

#include "app/CalculateCommand.h"
#include "tests/harness/UserLocale.h"
#include "tests/qt/QtTesting.h"
#include "vcl/forms/Forms.h"
#include "vcl/forms/Windows.h"
#include "vcl/qt/QtNative.h"

using namespace Qt::StringLiterals;

namespace {

using vcl::qt::WidgetAs;
using vcl::qt::WidgetOf;

// What the box looked like while it was up.
struct TShownBox {
    QWidget* parent = nullptr;
    bool modal = false;
    Qt::WindowType type = Qt::Widget;
    bool buttonHasIcon = true;
    // Between the box's edges and its text, the text as wide as it is drawn.
    int leftMargin = -1;
    int rightMargin = -1;
};

TShownBox Read(QMessageBox& box)
{
    TShownBox s{box.parentWidget(), box.isModal(), box.windowType()};
    s.buttonHasIcon = !box.button(QMessageBox::Ok)->icon().isNull();
    if (auto* label = box.findChild<QLabel*>(u"qt_msgbox_label"_s)) {
        const QRect text = label->contentsRect().translated(label->mapTo(&box, QPoint()));
        const int width = label->fontMetrics().horizontalAdvance(label->text());
        s.leftMargin = text.left();
        s.rightMargin = box.width() - (text.left() + width);
    }
    return s;
}

// Runs `act`; a box that shows up meanwhile is read and dismissed with OK.
std::optional<TShownBox> WatchingForABox(const std::function<void()>& act)
{
    const auto shown = qt_testing::BoxesShownBy(act, Read);
    EXPECT_LE(shown.size(), 1u);
    return shown.empty() ? std::nullopt : std::optional<TShownBox>(shown.front());
}

// The one box the layer knows, owned by `owner`.
std::optional<TShownBox> ShowBox(HWND owner)
{
    return WatchingForABox(
        [&] { EXPECT_EQ(MessageBoxA(owner, "Проверте правильность данных", "Внимание!!!", MB_OK), IDOK); });
}

TEST(QtBackendBox, IsOwnedByTheWindowAndBlocksIt)
{
    TForm form{nullptr};
    form.Show();
    const auto box = ShowBox(form.Handle());
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->parent, WidgetOf(&form));
    EXPECT_TRUE(box->modal);
    // A sheet (what Qt makes of a window-modal box) gets no title bar on Wayland.
    EXPECT_EQ(box->type, Qt::Dialog);
}

// The style of an X11 desktop: standard buttons get icons (OK a green check).
class TButtonIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

TEST(QtBackendBox, ButtonHasNoIconAndTheTextEvenMargins)
{
    TForm form{nullptr};
    form.Show();
    const QString styleName = QApplication::style()->name();
    QApplication::setStyle(new TButtonIconStyle(QStyleFactory::create(styleName)));
    const auto box = ShowBox(form.Handle());
    QApplication::setStyle(styleName);
    ASSERT_TRUE(box.has_value());
    EXPECT_FALSE(box->buttonHasIcon);
    ASSERT_GT(box->leftMargin, 0);
    EXPECT_NEAR(box->leftMargin, box->rightMargin, 1);
}

TEST(QtBackendSeparator, ComesFromTheUsersLocale)
{
    DecimalSeparator = 'x';
    vcl::qt::ReadDecimalSeparator();
    EXPECT_EQ(DecimalSeparator, RussianLocaleRequested() ? ',' : '.');
}

// The user's regional settings as the toolkit sees them. Qt's own tests
// stand in for the system locale the same way: while one of these lives,
// QLocale::system() answers from it.
// Qt 6.4 passes query()'s argument by value and later Qts by rvalue
// reference; the override takes whichever its base declares.
template <typename R, typename C, typename T, typename A>
A SecondArgumentOf(R (C::*)(T, A) const);
using TQueryArgument = decltype(SecondArgumentOf(&QSystemLocale::query));

class TStandInLocale : public QSystemLocale {
public:
    explicit TStandInLocale(const QLocale& locale) : locale_(locale) {}

    QVariant query(QueryType type, TQueryArgument in) const override
    {
        switch (type) {
        case LanguageId:
            return static_cast<uint>(locale_.language());
        case TerritoryId:
            return static_cast<uint>(locale_.territory());
        case DecimalPoint:
            return locale_.decimalPoint();
        case GroupSeparator:
            return locale_.groupSeparator();
        default:
            return QSystemLocale::query(type, static_cast<TQueryArgument>(in));
        }
    }
    QLocale fallbackLocale() const override { return locale_; }

private:
    QLocale locale_;
};

// The settings switched while the program runs, and back at the end; each
// time the application hears of it as it does from the platform.
class TLocaleSwitch {
public:
    explicit TLocaleSwitch(const QLocale& locale) : standIn_(std::make_unique<TStandInLocale>(locale)) { Tell(); }
    ~TLocaleSwitch()
    {
        standIn_.reset();
        Tell();
    }
    TLocaleSwitch(const TLocaleSwitch&) = delete;
    TLocaleSwitch& operator=(const TLocaleSwitch&) = delete;

private:
    static void Tell()
    {
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &change);
    }

    std::unique_ptr<TStandInLocale> standIn_;
};

TEST(QtBackendSeparator, TheNextLengthUsesTheSeparatorSwitchedTo)
{
    TForm form{nullptr};
    auto* frequency = new TEdit(&form);
    auto* length = new TEdit(&form);
    auto* unit = new TComboBox(&form);
    for (TWinControl* control : std::initializer_list<TWinControl*>{frequency, length, unit})
        control->Parent = &form;
    unit->Items()->Add("МГц");
    unit->ItemIndex = 0;
    form.Show();

    struct TCase {
        QLocale::Language language;
        QLocale::Territory territory;
        QString frequency;
        QString length;
    } const cases[] = {
        // Each row a change from the one before, whichever locale the suite starts in.
        {QLocale::Russian, QLocale::Russia, u"0,4"_s, u"187,5"_s},
        {QLocale::English, QLocale::UnitedStates, u"0.4"_s, u"187.5"_s},
        {QLocale::Russian, QLocale::Russia, u"100"_s, u"0,75"_s},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.length.toStdString());
        const QLocale locale(c.language, c.territory);
        const TLocaleSwitch switched(locale);
        ASSERT_EQ(QLocale::system().decimalPoint(), locale.decimalPoint());
        WidgetAs<QLineEdit>(frequency)->setText(c.frequency);
        WidgetAs<QLineEdit>(length)->setText(u"before"_s);
        const auto box = WatchingForABox([&] { RunCalculateCommand(*frequency, *unit, *length, form.Handle()); });
        EXPECT_FALSE(box.has_value()) << "the frequency was read with another separator";
        EXPECT_EQ(WidgetAs<QLineEdit>(length)->text().toStdString(), c.length.toStdString());
    }
    // Back on the user's own locale, and its separator with it.
    EXPECT_EQ(DecimalSeparator, RussianLocaleRequested() ? ',' : '.');
}

}  // namespace
