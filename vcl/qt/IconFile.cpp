// The program's icon resource, an .ico file, decoded into the toolkit's icon.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "vcl/qt/QtNative.h"

namespace {

std::uint32_t Le32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// An image of 32 bits a pixel stored as a bitmap (a BITMAPINFOHEADER, the
// rows bottom up in BGRA, then the AND mask), read here: Qt's reader for
// the format is a plugin, and loading it costs more than the decoding.
// Anything else, or nothing, for Qt's reader.
QImage ReadBitmapImage(std::string_view bytes, std::size_t offset, std::size_t size)
{
    if (size < 40 || offset + size > bytes.size() || Le32(bytes, offset) != 40)
        return {};
    const auto width = static_cast<int>(Le32(bytes, offset + 4));
    const auto height = static_cast<int>(Le32(bytes, offset + 8)) / 2;  // the mask's rows count too
    const unsigned bitsAndPlanes = Le32(bytes, offset + 12);
    const std::uint32_t compression = Le32(bytes, offset + 16);
    if (width <= 0 || width > 256 || height != width || bitsAndPlanes >> 16 != 32 || compression != 0)
        return {};
    const std::size_t row = 4 * static_cast<std::size_t>(width);
    if (40 + row * static_cast<std::size_t>(height) > size)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    const char* pixels = bytes.data() + offset + 40;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(height - 1 - y), pixels + row * static_cast<std::size_t>(y), row);
    // An image without alpha would be all transparent: Qt's reader then, with the mask.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return image;
    return {};
}

}  // namespace

// Only the images wanted are decoded: the sizes come from the file's
// directory, one 16-byte entry for each image after 6 bytes.
QIcon vcl::qt::IconFromResource(const char* resource, bool (*wanted)(int size))
{
    QIcon icon;
    const QByteArray file = vcl::qt::ResourceBytes(resource).value_or(QByteArray());
    const std::string_view bytes(file.constData(), static_cast<std::size_t>(file.size()));
    if (bytes.size() < 6)
        return icon;
    const std::size_t count = static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8;
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QImageReader> reader;
    QByteArray data;
    for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        const int width = static_cast<unsigned char>(bytes[entry]);
        if (!wanted(width == 0 ? 256 : width))
            continue;
        QImage image = ReadBitmapImage(bytes, Le32(bytes, entry + 12), Le32(bytes, entry + 8));
        if (image.isNull()) {
            if (reader == nullptr) {
                data = file;
                buffer = std::make_unique<QBuffer>(&data);
                buffer->open(QIODevice::ReadOnly);
                reader = std::make_unique<QImageReader>(buffer.get(), "ico");
            }
            reader->jumpToImage(static_cast<int>(i));
            image = reader->read();
        }
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
