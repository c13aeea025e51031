#pragma once

#include "tessaly/project/ConfigurationDialog.h"
#include "tessaly/project/FolderRecovery.h"
#include "tessaly/project/Workspace.h"

#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QPushButton;

namespace Tessaly {
class Prompter;
class StringTable;
} // namespace Tessaly

namespace Tessaly::Ui {

// FNew_Project: asks for a name and creates the configuration's folder (with an
// empty "bin") under PROJECTS. On OK the folder exists and projectName() names
// it; the main window then makes it the active configuration. "From a device
// image…" fills the new folder with the configuration recovered from a device's
// images instead, and shows what the images did not hold.
class TFNew_Project final : public ConfigurationDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFNew_Project)

public:
    // Asks for the image files to recover from: bank.bin, or the two ESP32 banks;
    // nothing when the user cancels.
    using ImageChooser = std::function<QStringList(QWidget *parent, const QString &caption, const QString &filter)>;

    // Without a recovery the dialog has no "From a device image…".
    TFNew_Project(const StringTable &strings, Prompter &prompter, const Workspace &workspace, QWidget *parent = nullptr,
                  ImageChooser chooseImages = {}, FolderRecovery recover = {});

    // The configuration created by the last OK.
    const QString &projectName() const { return m_projectName; }
    // Whether it was recovered from device images, and so has its settings already.
    bool isRecovered() const { return m_recovered; }

    void Set_Lang();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Btn_OKClick();
    void fromDeviceImage();
    // Shows why the name cannot be created; false then.
    bool acceptsName(const QString &name);

    const StringTable &m_strings;
    Prompter &m_prompter;
    const Workspace m_workspace;
    const ImageChooser m_chooseImages;
    const FolderRecovery m_recover;
    QString m_projectName;
    bool m_recovered = false;

    QLineEdit *m_name;
    QPushButton *m_fromImage;
};

} // namespace Tessaly::Ui
