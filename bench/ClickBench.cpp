// From a click on Button1 to Edit2 holding the length, in the real window made
// from its definition, on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "app/Unit1.h"
#include "vcl/forms/Forms.h"
#include "vcl/rtl/SysUtils.h"
#include "vcl/qt/QtNative.h"

namespace {

using vcl::qt::WidgetAs;

struct TCase {
    QString frequency;
    QString length;  // in megahertz, with ','
};

// Each click changes Edit2, so a click that did nothing cannot pass.
const TCase Cases[] = {
    {QStringLiteral("145"), QStringLiteral("0,517241379310345")},
    {QStringLiteral("100"), QStringLiteral("0,75")},
    {QStringLiteral("3"), QStringLiteral("25")},
    {QStringLiteral("7,5"), QStringLiteral("10")},
};

void BM_ClickToResult(benchmark::State& state)
{
    DecimalSeparator = ',';
    auto form = std::make_unique<TForm1>(nullptr);
    form->Show();
    QCoreApplication::processEvents();
    QLineEdit* edit1 = WidgetAs<QLineEdit>(form->Edit1);
    QLineEdit* edit2 = WidgetAs<QLineEdit>(form->Edit2);
    QPushButton* button = WidgetAs<QPushButton>(form->Button1);
    std::size_t i = 0;
    for (auto _ : state) {
        const TCase& c = Cases[i];
        i = (i + 1) % std::size(Cases);
        edit1->setText(c.frequency);
        const auto start = std::chrono::steady_clock::now();
        button->click();
        const bool done = edit2->text() == c.length;
        const auto end = std::chrono::steady_clock::now();
        if (!done) {
            state.SkipWithError("Edit2 does not hold the length after the click");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    DecimalSeparator = '.';
}
BENCHMARK(BM_ClickToResult)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication toolkit(argc, argv);
    Application->Initialize();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
