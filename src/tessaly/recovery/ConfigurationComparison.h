#pragma once

#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/recovery/ConfigurationDifference.h"
#include "tessaly/recovery/RecoveredConfiguration.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace Tessaly {

class ComparedConfiguration;

// A configuration as it is given to a comparison: a folder's project files, or the
// recovery of device images.
using ComparisonSource = std::variant<ProjectFileSet, RecoveredConfiguration>;

// The differences in meaning between two configurations: the settings by name, the
// table rows by position with the cells that differ, the mapped registers by frame
// and register, and what only one of them has. A number is the same in any form it
// is typed in; what one side cannot hold (an image's missing mnemonics, the other
// device's columns) is no difference.
class ConfigurationComparison final
{
public:
    static QList<ConfigurationDifference> compare(const ComparedConfiguration &a, const ComparedConfiguration &b);

    // Two folders are compared file by file. A folder held against images is first
    // compiled into images of their device type and recovered, so that what the
    // compile leaves out or rewrites counts as the device would see it; the images
    // do not hold the folder's device type, their kind is the device. Nothing,
    // with *error set, when a folder does not compile or a recovery was refused.
    static std::optional<QList<ConfigurationDifference>> compare(const ComparisonSource &a, const ComparisonSource &b,
                                                                 QString *error);
};

} // namespace Tessaly
