#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace Tessaly {

// What recovering a configuration from a device's images into a new folder gave.
struct FolderRecoveryResult
{
    enum class Status { Refused, NotCreated, Recovered };

    Status status = Status::Refused;
    // Why the images were refused or the folder not made; once recovered, what the
    // images did not hold, a line each.
    QString text;
};

// Recovers the configuration of the image files into the folder, which must not
// exist yet. The new configuration dialog is handed one, so that it need not know
// the image formats.
using FolderRecovery = std::function<FolderRecoveryResult(const QStringList &images, const QString &folder)>;

} // namespace Tessaly
