// CalcQuarterWave of the Windows build against the exact reference's answers,
// written on Linux beforehand (tests/reference/CaseFile.h): the differential
// suite's generated inputs and the calculation fuzzer's corpus. The Windows
// build reads numbers through the C runtime's strtold, which no Linux suite
// runs, and computes with the compiler's own x87 or SSE code.
#include "calc/QuarterWave.h"
#include "tests/reference/CaseFile.h"
#include "tests/reference/DifferentialCases.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef QW_REFERENCE_CASES_FILE
#error "QW_REFERENCE_CASES_FILE must name the file of inputs and answers"
#endif

namespace {

using differential::Escape;
using differential::StoredCase;

struct TCaseFile {
    std::vector<StoredCase> cases;
    std::string problem;  // empty: read whole
};

const TCaseFile& CaseFile()
{
    static const TCaseFile file = [] {
        TCaseFile f;
        std::ifstream in(QW_REFERENCE_CASES_FILE, std::ios::binary);
        if (!in) {
            f.problem = "cannot open " QW_REFERENCE_CASES_FILE;
            return f;
        }
        std::string line;
        bool ended = false;
        for (long number = 1; std::getline(in, line); ++number) {
            if (line.starts_with("end\t")) {
                ended = true;
                if (line.substr(4) != std::to_string(f.cases.size()))
                    f.problem =
                        "the file says " + line.substr(4) + " inputs, it holds " + std::to_string(f.cases.size());
                break;
            }
            std::optional<StoredCase> c = differential::ParseLine(line);
            if (!c) {
                f.problem = "line " + std::to_string(number) + " is not an input and its answer";
                return f;
            }
            f.cases.push_back(std::move(*c));
        }
        if (!ended && f.problem.empty())
            f.problem = "the file ends before its \"end\" line";
        return f;
    }();
    return file;
}

std::string Show(const std::optional<std::string>& result) { return result ? Escape(*result) : "(failure)"; }

class QuarterWaveReference : public testing::TestWithParam<char> {
protected:
    void SetUp() override { saved_ = DecimalSeparator; }
    void TearDown() override { DecimalSeparator = saved_; }

private:
    char saved_ = '.';
};

TEST_P(QuarterWaveReference, AgreesWithTheExactReference)
{
    const char sep = GetParam();
    const TCaseFile& file = CaseFile();
    ASSERT_EQ(file.problem, "");
    DecimalSeparator = sep;
    constexpr int Shown = 25;
    long generated = 0, corpus = 0, mismatches = 0;
    for (const StoredCase& c : file.cases) {
        if (c.sep != sep)
            continue;
        ++(c.category.starts_with("fuzz corpus") ? corpus : generated);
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
        if (actual == c.answer && problem.empty())
            continue;
        if (++mismatches <= Shown)
            ADD_FAILURE() << "[" << c.category << "] text " << Escape(c.text) << " unit " << Escape(c.unit)
                          << " separator '" << sep << "': expected " << Show(c.answer) << ", got " << Show(actual)
                          << problem;
    }
    EXPECT_EQ(generated, QW_REFERENCE_CASES) << "generated inputs with '" << sep << "' in the file";
    EXPECT_EQ(mismatches, 0) << mismatches << " of " << generated + corpus << " inputs differ from the reference"
                             << (mismatches > Shown ? " (first " + std::to_string(Shown) + " shown)" : "");
}

INSTANTIATE_TEST_SUITE_P(Separators, QuarterWaveReference, testing::Values(',', '.'),
                         [](const testing::TestParamInfo<char>& info) {
                             return std::string(info.param == ',' ? "Comma" : "Point");
                         });

}  // namespace
