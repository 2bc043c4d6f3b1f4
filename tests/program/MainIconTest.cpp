/*
 * Reads the icon file named by QW_MAINICON_PATH, takes its directory and bitmaps apart by hand,
 * and checks both layout and picture. iconFile() supplies the shared bytes, entries() turns the
 * directory into records, and decodeDib() turns a record into top-down pixels plus a mask. Reads
 * of the file's fields are bounds-checked, so damaged data surfaces as an exception. The tests
 * address images by their position in Sizes, so the order of that array matters as much as its
 * values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#ifndef QW_MAINICON_PATH
#error "QW_MAINICON_PATH must name app/MainIcon.ico"
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t IconDirSize = 6;
constexpr std::size_t EntrySize = 16;
constexpr std::size_t InfoHeaderSize = 40;
// Expected edge lengths in directory order. Other tests rely on the positions: 1 and 5 are the two
// 48 px images, 0 is the largest and 4 the smallest.
constexpr std::array<int, 6> Sizes{128, 48, 32, 24, 16, 48};

const Bytes& iconFile()
{
    // Read once, on the first call, and kept for the whole process, so the returned reference
    // stays valid. If the lambda throws, the static stays uninitialised and the next call tries
    // again.
    static const Bytes bytes = [] {
        std::ifstream in(QW_MAINICON_PATH, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot open " QW_MAINICON_PATH);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

// Bounds-checked so a truncated file fails the test instead of reading past the end.
std::uint32_t le(const Bytes& b, std::size_t at, std::size_t width)
{
    if (at + width > b.size())
        throw std::out_of_range("read past end at offset " + std::to_string(at));
    std::uint32_t v = 0;
    // Starts at the highest byte, so the value comes out little-endian: bytes 00 01 with width 2
    // give 0x0100, which is 256.
    for (std::size_t i = width; i-- > 0;)
        v = (v << 8) | b[at + i];
    return v;
}
std::uint16_t le16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(le(b, at, 2)); }
std::uint32_t le32(const Bytes& b, std::size_t at) { return le(b, at, 4); }

// One 16-byte directory record. The single-byte fields are widened to int so that a size of 256
// fits and a failed check prints a number, not a character.
struct Entry {
    int width;
    int height;
    int colourCount;
    int reserved;
    int planes;
    int bitCount;
    std::uint32_t bytesInRes;
    std::uint32_t offset;
};

std::vector<Entry> entries(const Bytes& f)
{
    std::vector<Entry> out;
    const std::size_t count = le16(f, 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = IconDirSize + i * EntrySize;
        // One byte cannot hold 256, so the format stores that size as 0.
        const auto dim = [&](std::size_t o) { return f.at(at + o) == 0 ? 256 : int(f.at(at + o)); };
        out.push_back({dim(0), dim(1), f.at(at + 2), f.at(at + 3), le16(f, at + 4), le16(f, at + 6), le32(f, at + 8),
                       le32(f, at + 12)});
    }
    return out;
}

struct Rgba {
    std::uint8_t r, g, b, a;
};

struct Image {
    int size = 0;
    std::vector<Rgba> pixels;     // top row first
    std::vector<bool> maskedOut;  // AND mask bit per pixel, same order
};

// Throws runtime_error when the header is not the expected kind, and out_of_range when the data
// runs past the end of the file. Images must be square, since n serves as both column and row
// count.
Image decodeDib(const Bytes& f, const Entry& e)
{
    const std::size_t at = e.offset;
    if (le32(f, at) != InfoHeaderSize)
        throw std::runtime_error("entry is not a BITMAPINFOHEADER DIB (PNG entry?)");
    const auto width = static_cast<std::int32_t>(le32(f, at + 4));
    // The stored height counts the colour rows and the mask rows together, so a 48 px image
    // carries 96 here.
    const auto height = static_cast<std::int32_t>(le32(f, at + 8));
    if (width != e.width || height != 2 * e.height || le16(f, at + 12) != 1 || le16(f, at + 14) != 32 ||
        le32(f, at + 16) != 0)
        throw std::runtime_error("DIB header disagrees with a 32 bpp BI_RGB image of the listed size");

    const std::size_t n = static_cast<std::size_t>(width);
    // Mask rows hold one bit per pixel, padded to a multiple of 4 bytes: 48 px needs 8 bytes a
    // row, 16 px needs 4. A 16 px entry therefore needs at least 40 + 1024 + 64 = 1128 bytes.
    const std::size_t maskStride = (n + 31) / 32 * 4;
    const std::size_t need = InfoHeaderSize + n * n * 4 + maskStride * n;
    if (need > e.bytesInRes)
        throw std::runtime_error("entry too small for its pixels and mask");

    Image img;
    img.size = width;
    img.pixels.resize(n * n);
    img.maskedOut.resize(n * n);
    const std::size_t xorAt = at + InfoHeaderSize;
    const std::size_t andAt = xorAt + n * n * 4;
    for (std::size_t row = 0; row < n; ++row) {
        const std::size_t y = n - 1 - row;  // stored bottom-up
        for (std::size_t x = 0; x < n; ++x) {
            const std::size_t p = xorAt + (row * n + x) * 4;
            // Pixels are stored as blue, green, red, alpha, hence the swapped offsets.
            img.pixels[y * n + x] = {f.at(p + 2), f.at(p + 1), f.at(p), f.at(p + 3)};
            const std::uint8_t bits = f.at(andAt + row * maskStride + x / 8);
            // The leftmost pixel sits in the highest bit: x = 10 is bit 0x20 of the row's second
            // byte.
            img.maskedOut[y * n + x] = (bits & (0x80 >> (x % 8))) != 0;
        }
    }
    return img;
}

Image imageAt(std::size_t index)
{
    const auto list = entries(iconFile());
    return decodeDib(iconFile(), list.at(index));
}

TEST(MainIcon, HeaderIsAnIconDirectoryOfSixImages)
{
    const Bytes& f = iconFile();
    ASSERT_GE(f.size(), IconDirSize + Sizes.size() * EntrySize);
    EXPECT_EQ(le16(f, 0), 0) << "reserved";
    EXPECT_EQ(le16(f, 2), 1) << "type 1 is icon, 2 would be cursor";
    EXPECT_EQ(le16(f, 4), Sizes.size());
}

TEST(MainIcon, EntriesAreListedLargestFirstAt32Bpp)
{
    const auto list = entries(iconFile());
    ASSERT_EQ(list.size(), Sizes.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(list[i].width, Sizes[i]);
        EXPECT_EQ(list[i].height, Sizes[i]);
        EXPECT_EQ(list[i].bitCount, 32);
        // Both 0 and 1 are accepted for the planes field in the directory; decodeDib() insists on
        // 1 in the bitmap header.
        EXPECT_LE(list[i].planes, 1);
        EXPECT_EQ(list[i].colourCount, 0) << "true-colour entries have no palette";
        EXPECT_EQ(list[i].reserved, 0);
    }
}

TEST(MainIcon, EntryDataLiesInsideFileWithoutOverlap)
{
    const Bytes& f = iconFile();
    const auto list = entries(f);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    for (const Entry& e : list) {
        // Widened to 64 bits because the sum of two 32-bit fields could wrap and make a bad span
        // look valid.
        const std::uint64_t begin = e.offset;
        const std::uint64_t end = begin + e.bytesInRes;
        EXPECT_GE(begin, IconDirSize + list.size() * EntrySize) << "data overlaps the directory";
        EXPECT_GT(e.bytesInRes, 0u);
        EXPECT_LE(end, f.size());
        spans.emplace_back(begin, end);
    }
    // Once sorted by start, comparing neighbours is enough to prove that no two spans overlap.
    // Spans that merely touch are allowed.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i - 1].second, spans[i].first) << "entries share bytes";
}

TEST(MainIcon, EveryEntryIsAnUncompressed32BitDibWhoseMaskMatchesAlpha)
{
    const auto list = entries(iconFile());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        Image img;
        ASSERT_NO_THROW(img = decodeDib(iconFile(), list[i]));
        ASSERT_EQ(img.size, Sizes[i]);
        // Counted rather than checked per pixel, so a bad mask gives one failure instead of
        // thousands. A pixel with alpha 1 is still visible and must not be masked.
        std::size_t mismatches = 0;
        for (std::size_t p = 0; p < img.pixels.size(); ++p)
            mismatches += img.maskedOut[p] != (img.pixels[p].a == 0);
        EXPECT_EQ(mismatches, 0u) << "AND mask must hide exactly the transparent pixels";
    }
}

TEST(MainIcon, TrailingEntryRepeatsTheFirst48)
{
    const Bytes& f = iconFile();
    const auto list = entries(f);
    ASSERT_EQ(list.size(), Sizes.size());
    const Entry& a = list[1];
    const Entry& b = list[5];
    // These must stop the test: std::equal below walks raw iterators, and both ranges have to lie
    // inside the file.
    ASSERT_EQ(a.bytesInRes, b.bytesInRes);
    ASSERT_LE(std::uint64_t{a.offset} + a.bytesInRes, f.size());
    ASSERT_LE(std::uint64_t{b.offset} + b.bytesInRes, f.size());
    EXPECT_TRUE(std::equal(f.begin() + a.offset, f.begin() + a.offset + a.bytesInRes, f.begin() + b.offset));
}

TEST(MainIcon, EveryImageHasTransparentAndOpaquePixels)
{
    for (std::size_t i = 0; i < Sizes.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const Image img = imageAt(i);
        // Partly transparent pixels count as neither clear nor solid.
        const auto clear = std::count_if(img.pixels.begin(), img.pixels.end(), [](Rgba p) { return p.a == 0; });
        const auto solid = std::count_if(img.pixels.begin(), img.pixels.end(), [](Rgba p) { return p.a == 255; });
        EXPECT_GT(clear, 0);
        EXPECT_GT(solid, 0);
        EXPECT_GT(solid, clear) << "the picture should fill most of the square";
    }
}

struct Palette {
    std::size_t green = 0, red = 0, grey = 0;
};

// Sorts opaque pixels into three colour classes and ignores the rest, so blended edges do not
// count. For example (40, 160, 60) is green, (200, 100, 100) is red and (128, 130, 126) is grey. A
// pixel that fits no class is dropped, but it still counts in the area the caller compares with.
Palette classify(const Image& img)
{
    Palette out;
    for (const Rgba p : img.pixels) {
        if (p.a != 255)
            continue;
        const int r = p.r, g = p.g, b = p.b;
        const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
        if (g >= 100 && g > r + 50 && g > b + 50)
            ++out.green;
        else if (r >= 150 && r > g + 80 && r > b + 80)
            ++out.red;
        else if (hi - lo <= 24 && (r + g + b) / 3 >= 64 && (r + g + b) / 3 <= 224)
            ++out.grey;  // mid greys only: outline black and steel white don't count as folder
    }
    return out;
}

class MainIconColours : public ::testing::TestWithParam<std::size_t> {};

TEST_P(MainIconColours, GreenAndRedHandlesOnAGreyFolderSurvive)
{
    const Image img = imageAt(GetParam());
    const Palette c = classify(img);
    const std::size_t area = img.pixels.size();
    // Multiplying avoids the rounding of an integer division. At 16 px the area is 256, so 3 green
    // pixels pass and 2 do not, and grey needs at least 52.
    EXPECT_GE(c.green * 100, area) << "green handle under 1% of the image";
    EXPECT_GE(c.red * 100, area) << "red handle under 1% of the image";
    EXPECT_GE(c.grey * 5, area) << "grey folder under 20% of the image";
}

// The values are positions in Sizes, giving the names px128 and px16. Adding both 1 and 5 would
// produce px48 twice, and GoogleTest requires unique names.
INSTANTIATE_TEST_SUITE_P(LargestAndSmallest, MainIconColours, ::testing::Values(0u, 4u),
                         [](const auto& info) { return "px" + std::to_string(Sizes[info.param]); });

}  // namespace
