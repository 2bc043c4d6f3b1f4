#include <QResource>

#include "vcl/forms/Native.h"
#include "vcl/qt/QtNative.h"

// The program's resources are compiled in under ":/", by their names, and
// stored as they are: the bytes are those of the program's own image.
std::optional<QByteArray> vcl::qt::ResourceBytes(std::string_view name)
{
    const QResource resource(QStringLiteral(":/") +
                             QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    if (!resource.isValid())
        return std::nullopt;
    return resource.uncompressedData();
}

namespace vcl::native {

std::optional<std::string> ReadResource(std::string_view name)
{
    const std::optional<QByteArray> bytes = vcl::qt::ResourceBytes(name);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->constData(), static_cast<std::size_t>(bytes->size()));
}

}  // namespace vcl::native
