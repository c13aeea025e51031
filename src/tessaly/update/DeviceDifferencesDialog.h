#pragma once

#include "tessaly/recovery/ConfigurationDifference.h"

#include <QDialog>
#include <QList>

namespace Tessaly {
class StringTable;
}

namespace Tessaly::Ui {

// The differences between the configuration (A) and what the device holds (B), one
// line each, for the update dialog's "Compare with device".
class DeviceDifferencesDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceDifferencesDialog)

public:
    DeviceDifferencesDialog(const StringTable &strings, const QList<ConfigurationDifference> &differences,
                            QWidget *parent = nullptr);
};

} // namespace Tessaly::Ui
