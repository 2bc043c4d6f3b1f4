/*
 * Feeds generated inputs to TQuarterWaveComparison, which holds CalcQuarterWave against the exact
 * reference, under ',' and then '.' as the decimal separator. The fixture sets the global
 * DecimalSeparator for the calculation, and the same character goes to the generator and the
 * reference as an argument. Check runs once per case, and ExpectNoDifference closes the run with
 * the total.
 */
#include "tests/calc/QuarterWaveComparison.h"
#include "tests/reference/DifferentialCases.h"
#include "tests/reference/ExactQuarterWave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// QW_DIFF_CASES=N runs N cases per separator instead of the default.
long CaseCount()
{
    const char* text = std::getenv("QW_DIFF_CASES");
    if (text == nullptr || *text == '\0')
        return differential::DefaultCases;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // "12x" leaves the end pointer at 'x' and throws; "0" and "-5" are read whole but are no
    // counts.
    if (*end != '\0' || n <= 0)
        throw std::invalid_argument(std::string("QW_DIFF_CASES is not a count: ") + text);
    return n;
}

class QuarterWaveDifferentialTest : public testing::TestWithParam<char> {
protected:
    void SetUp() override
    {
        // Saved so that TearDown can give the global back as it was found.
        saved_ = DecimalSeparator;
        DecimalSeparator = GetParam();
    }
    void TearDown() override { DecimalSeparator = saved_; }

private:
    char saved_ = '.';
};

TEST_P(QuarterWaveDifferentialTest, AgreesWithExactReference)
{
    const char sep = GetParam();
    TQuarterWaveComparison comparison;
    for (const differential::Case& c : differential::Cases(sep, CaseCount()))
        comparison.Check(c.category, c.text, c.unit, sep, reference::ExactQuarterWave(c.text, c.unit, sep));
    // Comes after the loop because it judges the mismatches counted over the whole run.
    comparison.ExpectNoDifference();
}

INSTANTIATE_TEST_SUITE_P(Separators, QuarterWaveDifferentialTest, testing::Values(',', '.'),
                         [](const testing::TestParamInfo<char>& info) {
                             return std::string(info.param == ',' ? "Comma" : "Point");
                         });

}  // namespace
