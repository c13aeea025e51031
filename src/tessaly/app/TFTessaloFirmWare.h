#pragma once

#include "tessaly/i18n/QtTranslation.h"
#include "tessaly/options/VersionTimer.h"
#include "tessaly/settings/ConfiguratorState.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <type_traits>

class QFrame;
class QLabel;
class QPushButton;

namespace Tessaly {
class ProjectFileSet;
class Prompter;
class UrlOpener;
class VersionCheck;
} // namespace Tessaly

namespace Tessaly::Ui {

// FTessaloFirmWare, the wizard: a column of numbered steps whose buttons open the
// dialog of each step, a box naming the open configuration and the maker's link.
// It owns the program's state for the whole run (settings, string table, active
// configuration, device type); creating it runs the start-up sequence and
// closing it, in whatever way, saves the settings.
class TFTessaloFirmWare final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFTessaloFirmWare)

public:
    // The other windows of the program, each created once and shown modally from here.
    enum class Form {
        About,
        NewProject, // must be a TFNew_Project
        OpenConf, // must be a TFOpenConf
        SoftOptions,
        ParGen,
        SDOClient,
        EMCYAccess,
        EMCYDefine,
        PDOReceive,
        RPDODefine,
        PDOTransmit,
        TPDODefine,
        NodeGuard,
        Boot, // must be a TFBoot
    };
    static constexpr int FormCount = int(Form::Boot) + 1;

    // versionCheck serves the periodic check of Timer_Update and the options dialog.
    TFTessaloFirmWare(const Workspace &workspace, Prompter &prompter, UrlOpener &urlOpener, VersionCheck &versionCheck,
                      QWidget *parent = nullptr);

    // Hands a created dialog to the window: its step button shows it from now on and
    // a language change reaches its Set_Lang (when it has one). Until a form is
    // attached, its button does nothing beyond the open-configuration check.
    template<typename Dialog> void attachForm(Form form, Dialog *dialog)
    {
        static_assert(std::is_base_of_v<QDialog, Dialog>, "a form is a dialog");
        std::function<void()> setLang;
        if constexpr (requires(Dialog & d) { d.Set_Lang(); })
            setLang = [dialog] { dialog->Set_Lang(); };
        attachDialog(form, dialog, std::move(setLang));
    }

    // What "Try Configuration" does with the project files once the findings let it
    // go on: compile them and open the window that runs them. The button shows only
    // in a build that gives one.
    using TryConfiguration = std::function<void(const ProjectFileSet &files)>;
    void setTryConfiguration(TryConfiguration tryConfiguration);

    const Workspace &workspace() const { return m_state.workspace(); }
    StringTable &strings() { return m_state.strings(); }
    ProgramSettings &settings() { return m_state.settings(); }
    const ActiveConfiguration &configuration() const { return m_state.configuration(); }
    int deviceType() const { return m_state.deviceType(); }
    UrlOpener &urlOpener() const { return m_urlOpener; }
    VersionCheck &versionCheck() const { return m_versionCheck; }
    VersionTimer &Timer_Update() { return m_timerUpdate; }

    // After the string table was reloaded: Qt's own texts, this window's texts, then
    // every attached window's, in a fixed order.
    void Change_Language();
    void Set_Lang();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Button {
        New,
        Open,
        Close,
        Info,
        Opz,
        Try,
        Prm_Gen,
        SDO_Client,
        EMCY_Rec,
        EMCY_Def,
        PDO_Rec,
        PDO_Rec_Def,
        PDO_Tra,
        PDO_Tra_Def,
        NodeGuard,
        EDS_File,
        CreateBin,
    };
    static constexpr int ButtonCount = int(Button::CreateBin) + 1;
    static constexpr int StepLabelCount = 10; // L_Begin, L_Step_1 .. L_Step_9

    void layOut();
    void Btn_Click(Button button);
    int showForm(Form form);
    void attachDialog(Form form, QDialog *dialog, std::function<void()> setLang);

    void Open_Project();
    void Create_New_Project();
    void CheckHardwareVersion();
    void HardwareChange();
    void Build_EDS_File();
    void Update_Device();
    void Try_Configuration();
    // The jobs that compile read the project files once and show the findings about
    // them first: the files, or nothing when the user stopped the job there.
    std::optional<ProjectFileSet> filesAfterFindings();
    void Save_Setting();
    void showConfigurationBox();
    // The band under the dividing line says what the last job wrote, or why not: the
    // entry's sentence with the path or the reason in its place.
    void showJobStatus(int entry, const QString &argument);
    void showVersionLink(bool newer);

    QPushButton *button(Button which) const { return m_buttons[std::size_t(which)]; }

    struct AttachedForm
    {
        QPointer<QDialog> dialog;
        std::function<void()> setLang;
    };

    ConfiguratorState m_state;
    Prompter &m_prompter;
    UrlOpener &m_urlOpener;
    VersionCheck &m_versionCheck;
    VersionTimer m_timerUpdate;
    QtTranslation m_qtTranslation;
    std::array<AttachedForm, FormCount> m_forms;
    TryConfiguration m_tryConfiguration;
    bool m_shownOnce = false;

    std::array<QPushButton *, ButtonCount> m_buttons {};
    std::array<QLabel *, StepLabelCount> m_stepLabels {};
    QLabel *m_swCode = nullptr;
    QLabel *m_swDesc = nullptr;
    QLabel *m_update = nullptr;
    QFrame *m_nameBox = nullptr;
    QLabel *m_nameConf = nullptr;
    QLabel *m_nameConfL2 = nullptr;
    QLabel *m_norvane = nullptr;
    QFrame *m_line = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace Tessaly::Ui
