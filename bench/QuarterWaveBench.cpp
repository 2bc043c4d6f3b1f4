// Per-call cost of the calculation and its conversions, beside a floor: the
// C library's reader and the standard shortest writer on the same inputs.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

#include "calc/QuarterWave.h"

namespace {

// What a radio amateur types: band frequencies in MHz and kHz.
const std::vector<std::string> Frequencies = {"145", "7,1",   "433,92", "28,5", "3650", "14,2",
                                              "1,8", "50,15", "144,8",  "7000", "137",  "0,475"};
const std::vector<std::string> FrequenciesC = {"145", "7.1",   "433.92", "28.5", "3650", "14.2",
                                               "1.8", "50.15", "144.8",  "7000", "137",  "0.475"};

void BM_CalcQuarterWave(benchmark::State& state)
{
    DecimalSeparator = ',';
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalcQuarterWave(Frequencies[i], "МГц"));
        i = (i + 1) % Frequencies.size();
    }
}
BENCHMARK(BM_CalcQuarterWave);

void BM_StrToFloat(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StrToFloat(Frequencies[i], ','));
        i = (i + 1) % Frequencies.size();
    }
}
BENCHMARK(BM_StrToFloat);

void BM_FloatToStr(benchmark::State& state)
{
    std::vector<double> lengths;
    for (const auto& f : FrequenciesC)
        lengths.push_back(300000000.0 / (std::strtod(f.c_str(), nullptr) * 1e6) / 4);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToStr(lengths[i], ','));
        i = (i + 1) % lengths.size();
    }
}
BENCHMARK(BM_FloatToStr);

// The floor: read with strtold, compute in long double, write with to_chars
// (snprintf where the C++ library has no floating-point to_chars).
void BM_Floor_strtold_to_chars(benchmark::State& state)
{
    std::size_t i = 0;
    char buffer[64];
    for (auto _ : state) {
        const long double f = std::strtold(FrequenciesC[i].c_str(), nullptr) * 1000000.0L;
        const double length = static_cast<double>(300000000.0L / static_cast<double>(f) / 4);
#ifdef QW_NO_FLOAT_TO_CHARS
        const int n = std::snprintf(buffer, sizeof buffer, "%.15g", length);
        benchmark::DoNotOptimize(std::string(buffer, static_cast<std::size_t>(n)));
#else
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, length, std::chars_format::general, 15);
        benchmark::DoNotOptimize(std::string(buffer, r.ptr));
#endif
        i = (i + 1) % FrequenciesC.size();
    }
}
BENCHMARK(BM_Floor_strtold_to_chars);

}  // namespace

BENCHMARK_MAIN();
