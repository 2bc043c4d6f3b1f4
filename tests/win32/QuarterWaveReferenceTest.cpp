// CalcQuarterWave of the Windows build against the exact reference's answers,
// written on Linux beforehand (tests/reference/CaseFile.h): the differential
// suite's generated inputs and the calculation fuzzer's corpus. The Windows
// build reads numbers through the C runtime's strtold, which no Linux suite
// runs, and computes with the compiler's own x87 or SSE code.
#include "tests/calc/QuarterWaveComparison.h"
#include "tests/reference/CaseFile.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef QW_REFERENCE_CASES_FILE
#error "QW_REFERENCE_CASES_FILE must name the file of inputs and answers"
#endif

namespace {

using differential::StoredCase;

struct TCaseFile {
    std::vector<StoredCase> cases;
    std::string problem;  // empty: read whole
};

// Read at the first call and kept, so both separators share one reading. A failure is stored in
// problem instead of being reported here, and cases may then hold only the lines before it.
const TCaseFile& CaseFile()
{
    static const TCaseFile file = [] {
        TCaseFile f;
        // Binary, so that the C runtime neither changes line ends nor takes a Ctrl-Z byte in an
        // input for the end of the file.
        std::ifstream in(QW_REFERENCE_CASES_FILE, std::ios::binary);
        if (!in) {
            f.problem = "cannot open " QW_REFERENCE_CASES_FILE;
            return f;
        }
        std::string line;
        bool ended = false;
        for (long number = 1; std::getline(in, line); ++number) {
            // The closing line carries the number of cases: after 250 of them it must read "end",
            // a tab and "250". The numbers are compared as text, so even a trailing carriage
            // return counts as a difference. Nothing after this line is read.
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
        // Without this a file cut off between two lines would pass for a shorter but whole one.
        if (!ended && f.problem.empty())
            f.problem = "the file ends before its \"end\" line";
        return f;
    }();
    return file;
}

// DecimalSeparator is global, so each test puts back the value it found, also after a failed
// assertion.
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
    // Stops here on any problem, so a partly read file is never compared.
    ASSERT_EQ(file.problem, "");
    DecimalSeparator = sep;
    TQuarterWaveComparison comparison;
    long generated = 0;
    for (const StoredCase& c : file.cases) {
        if (c.sep != sep)
            continue;
        // Corpus cases are compared too but not counted, since the expected number covers the
        // generated inputs alone.
        if (!c.category.starts_with("fuzz corpus"))
            ++generated;
        comparison.Check(c.category, c.text, c.unit, sep, c.answer);
    }
    // Guards against an empty success: if no case carried this separator, nothing would be
    // compared and no difference found.
    EXPECT_EQ(generated, QW_REFERENCE_CASES) << "generated inputs with '" << sep << "' in the file";
    comparison.ExpectNoDifference();
}

INSTANTIATE_TEST_SUITE_P(Separators, QuarterWaveReference, testing::Values(',', '.'),
                         [](const testing::TestParamInfo<char>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // separator itself cannot serve as one.
                             return std::string(info.param == ',' ? "Comma" : "Point");
                         });

}  // namespace
