#include "vcl/forms/Resources.h"

#include <QFile>

namespace vcl {

std::optional<std::string> LoadResource(std::string_view name)
{
    QFile file(QStringLiteral(":/") + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace vcl
