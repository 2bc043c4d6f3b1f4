#include <QFile>

#include "vcl/forms/Native.h"

namespace vcl::native {

// The program's resources are compiled in under ":/", by their names.
std::optional<std::string> ReadResource(std::string_view name)
{
    QFile file(QStringLiteral(":/") + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace vcl::native
