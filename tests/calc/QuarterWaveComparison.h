#ifndef TESTS_CALC_QUARTERWAVECOMPARISON_H
#define TESTS_CALC_QUARTERWAVECOMPARISON_H

// CalcQuarterWave held against answers known beforehand (the exact
// reference's), input by input, in the suite that includes this.

#include "calc/QuarterWave.h"
#include "tests/reference/DifferentialCases.h"

#include <exception>
#include <optional>
#include <string>

#include <gtest/gtest.h>

class TQuarterWaveComparison {
public:
    // expected: the length, or none where the calculation must fail with the
    // layer's Exception. The first differences become failures of their own.
    void Check(const std::string& category, const std::string& text, const std::string& unit, char sep,
               const std::optional<std::string>& expected)
    {
        ++checked_;
        std::optional<std::string> actual;
        std::string problem;
        try {
            actual = CalcQuarterWave(text, unit);
        } catch (const Exception&) {
        } catch (const std::exception& e) {
            problem = std::string(" (threw a non-Exception: ") + e.what() + ")";
        } catch (...) {
            problem = " (threw something that is not a std::exception)";
        }
        if (expected == actual && problem.empty())
            return;
        if (++mismatches_ <= Shown)
            ADD_FAILURE() << "[" << category << "] text " << differential::Escape(text) << " unit "
                          << differential::Escape(unit) << " separator '" << sep << "': expected " << Show(expected)
                          << ", got " << Show(actual) << problem;
    }

    // Once every input is checked.
    void ExpectNoDifference() const
    {
        EXPECT_EQ(mismatches_, 0) << mismatches_ << " of " << checked_ << " inputs differ from the reference"
                                  << (mismatches_ > Shown ? " (first " + std::to_string(Shown) + " shown)" : "");
    }

private:
    static constexpr long Shown = 25;

    static std::string Show(const std::optional<std::string>& length)
    {
        return length ? differential::Escape(*length) : "(failure)";
    }

    long checked_ = 0;
    long mismatches_ = 0;
};

#endif
