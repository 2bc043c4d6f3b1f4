// Writes the differential suite's inputs, and every input of the calculation
// fuzzer's corpus, with the exact reference's answers, for a build that has
// no GMP to check itself against (tests/reference/CaseFile.h).
//
//   WriteQuarterWaveCases COUNT CORPUS-FOLDER OUTPUT
//
// COUNT inputs per separator; CORPUS-FOLDER holds the fuzzer's inputs, read
// as tests/fuzz/CalcQuarterWaveFuzz.cpp reads them.
#include "tests/reference/CaseFile.h"
#include "tests/reference/DifferentialCases.h"
#include "tests/reference/ExactQuarterWave.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// As the fuzzer splits its input: byte 0 picks the separator (bit 0) and the
// unit (bits 1-2: kHz, MHz, or an own unit whose length is byte 1).
differential::StoredCase FromFuzzInput(const std::string& bytes)
{
    differential::StoredCase c;
    if (bytes.empty())
        return c;
    const auto first = static_cast<unsigned char>(bytes[0]);
    c.sep = (first & 1) ? ',' : '.';
    std::size_t pos = 1;
    switch ((first >> 1) & 3) {
    case 0:
        c.unit = "\xEA\xC3\xF6";
        break;
    case 1:
        c.unit = "\xCC\xC3\xF6";
        break;
    default: {
        const std::size_t size = bytes.size();
        const std::size_t length = size > 1 ? std::min<std::size_t>(static_cast<unsigned char>(bytes[1]), size - 2) : 0;
        pos = std::min<std::size_t>(size, 2);
        c.unit = bytes.substr(pos, length);
        pos += length;
    }
    }
    c.text = bytes.substr(pos);
    return c;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " COUNT CORPUS-FOLDER OUTPUT\n";
        return 2;
    }
    char* end = nullptr;
    const long count = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || count <= 0) {
        std::cerr << "not a count: " << argv[1] << '\n';
        return 2;
    }
    std::vector<differential::StoredCase> cases;
    for (const char sep : {',', '.'})
        for (differential::Case& c : differential::Cases(sep, count))
            cases.push_back({sep, c.category, std::move(c.unit), std::move(c.text), std::nullopt});

    std::vector<std::filesystem::path> corpus;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2]))
        if (entry.is_regular_file())
            corpus.push_back(entry.path());
    if (corpus.empty()) {
        std::cerr << "no fuzz inputs in " << argv[2] << '\n';
        return 1;
    }
    std::sort(corpus.begin(), corpus.end());
    for (const std::filesystem::path& path : corpus) {
        std::ifstream in(path, std::ios::binary);
        differential::StoredCase c = FromFuzzInput(std::string(std::istreambuf_iterator<char>(in), {}));
        c.category = "fuzz corpus " + path.filename().string();
        cases.push_back(std::move(c));
    }

    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    for (differential::StoredCase& c : cases) {
        c.answer = reference::ExactQuarterWave(c.text, c.unit, c.sep);
        out << differential::FormatLine(c) << '\n';
    }
    out << "end\t" << cases.size() << '\n';
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[3] << '\n';
        return 1;
    }
    return 0;
}
