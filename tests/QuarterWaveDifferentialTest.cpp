/*
 * Runs CalcQuarterWave and an exact reference over the same generated inputs, once with ',' and
 * once with '.' as the decimal separator, and reports where they differ. The fixture puts the
 * parameter into the global DecimalSeparator, which the calculation works by, while the generator
 * and the reference are handed the same character as an argument. A failed calculation is an empty
 * optional on both sides, so failures are compared like results.
 */
#include "calc/QuarterWave.h"
#include "tests/reference/DifferentialCases.h"
#include "tests/reference/ExactQuarterWave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using differential::Escape;

// QW_DIFF_CASES=N runs N cases per separator instead of the default.
long CaseCount()
{
    const char* text = std::getenv("QW_DIFF_CASES");
    if (text == nullptr || *text == '\0')
        return differential::DefaultCases;
    // The end pointer catches trailing characters: "12x" stops at 'x' and throws, as does "abc",
    // while "0" and "-5" are read whole and fall to the range test.
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n <= 0)
        throw std::invalid_argument(std::string("QW_DIFF_CASES is not a count: ") + text);
    return n;
}

std::string Show(const std::optional<std::string>& result) { return result ? Escape(*result) : "(failure)"; }

class QuarterWaveDifferentialTest : public testing::TestWithParam<char> {
protected:
    void SetUp() override
    {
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
    const std::vector<differential::Case> cases = differential::Cases(sep, CaseCount());
    constexpr int Shown = 25;
    int mismatches = 0;
    for (const differential::Case& c : cases) {
        const std::optional<std::string> expected = reference::ExactQuarterWave(c.text, c.unit, sep);
        // Stays empty when the calculation throws. That equals an expected failure only for the
        // layer's Exception; for anything else "problem" is filled, which keeps the case from
        // passing.
        std::optional<std::string> actual;
        std::string problem;
        try {
            actual = CalcQuarterWave(c.text, c.unit);
        } catch (const Exception&) {
        } catch (const std::exception& e) {
            problem = std::string(" (threw a non-Exception: ") + e.what() + ")";
        } catch (...) {
            problem = " (threw something that is not a std::exception)";
        }
        if (expected == actual && problem.empty())
            continue;
        // Counting goes on past the 25 printed cases, so the total below is the true one.
        if (++mismatches <= Shown)
            ADD_FAILURE() << "[" << c.category << "] text " << Escape(c.text) << " unit " << Escape(c.unit)
                          << " separator '" << sep << "': expected " << Show(expected) << ", got " << Show(actual)
                          << problem;
    }
    EXPECT_EQ(mismatches, 0) << mismatches << " of " << cases.size() << " inputs differ from the reference"
                             << (mismatches > Shown ? " (first " + std::to_string(Shown) + " shown)" : "");
}

// Test names take letters and digits but no punctuation, hence words for the two characters.
INSTANTIATE_TEST_SUITE_P(Separators, QuarterWaveDifferentialTest, testing::Values(',', '.'),
                         [](const testing::TestParamInfo<char>& info) {
                             return std::string(info.param == ',' ? "Comma" : "Point");
                         });

}  // namespace
