#pragma once

#include "tessaly/update/DeviceComparison.h"
#include "tessaly/update/EthernetUpdate.h"
#include "tessaly/update/ProgramRun.h"
#include "tessaly/update/SerialPortList.h"
#include "tessaly/update/UpdateChoice.h"

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace Tessaly {
class ActiveConfiguration;
class EchoClient;
class ProgramStarter;
class Prompter;
class StringTable;
class Workspace;
} // namespace Tessaly

namespace Tessaly::Ui {

class DialogButtonPanel;
class IpAddressEdit;
class TitlePanel;

// The update dialog: after "Update Device" has compiled the images it takes how to
// reach the device (a serial port, or the IP address of a device with Ethernet
// port), what to update and whether to read it back, and starts the updater. An
// Ethernet device must first answer echo requests. The dialog stays open after an
// update; while the updater runs it shows so, and starts no second one. How the
// updater ended goes out as a verdict for the main window's status line.
class TFBoot final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFBoot)

public:
    // What the dialog reaches the outside world through.
    struct Services
    {
        EchoClient &echoClient;
        ProgramStarter &programStarter;
        SerialPortLister listPorts = List_COM_Ports;
        // How long the dialog waits for an updater.
        std::optional<std::chrono::milliseconds> waitLimit = ProgramRun::DefaultWaitLimit;
        // The line "Compare with device" reads over: a serial port unless a test
        // hands in another, with the sequence's waits.
        Quillup::TransportFactory makeTransport = {};
        Quillup::Sequence::SequenceTimings sequenceTimings = {};
    };

    // lastIpAddress is the program settings' address: shown when the dialog opens,
    // replaced after a successful echo check.
    TFBoot(const StringTable &strings, Prompter &prompter, const Workspace &workspace,
           const ActiveConfiguration &configuration, QString &lastIpAddress, Services services,
           QWidget *parent = nullptr);

    // Form_Type: 0 updates over a serial port, 1 over Ethernet; any other value
    // offers nothing. Set before showing.
    void setFormType(quint32 formType) { Form_Type = formType; }
    quint32 formType() const { return Form_Type; }

    void Set_Lang();

    // The choice kept from the last update started, offered when the dialog opens.
    const UpdateChoice &updateChoice() const { return m_choice; }
    int ping_res() const { return m_ethernetUpdate.ping_res(); }
    // An echo check or an updater is running.
    bool isBusy() const { return m_busy; }

    void reject() override;

Q_SIGNALS:
    void busyChanged(bool busy);
    // How the last update attempt ended (the updater's outcome), or why it did not
    // start, as one line of text: every click that tried to update gives one.
    void verdict(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void layOutForMode();
    void update_ComPort();
    void Btn_UpdateClick();
    // The port the serial updater is to open: the listed port's device, or the
    // name as typed (*typed is then true).
    QString chosenPort(bool *typed) const;
    // Shows why the update does not start, and says it on the status line.
    // The chosen port, or nothing when a typed one cannot be opened (said then).
    std::optional<QString> portToOpen();
    void refuse(const QString &message);
    void ethernetUpdateFinished(EthernetUpdate::Outcome outcome);
    void Btn_CompareClick();
    void comparisonFinished();
    void showRunning(QStringView program);
    void programEnded();
    void setBusy(bool busy, const QString &status = {});
    UpdateChoice chosen() const;

    const StringTable &m_strings;
    Prompter &m_prompter;
    const Workspace &m_workspace;
    const ActiveConfiguration &m_configuration;
    QString &m_lastIpAddress;
    Services m_services;

    quint32 Form_Type = 0;
    UpdateChoice m_choice;
    ProgramRun m_programRun;
    EthernetUpdate m_ethernetUpdate;
    DeviceComparison m_comparison;
    QString m_checkedAddress;
    // The updater the program run waits for, as the verdict names it.
    QStringView m_runningProgram;
    bool m_busy = false;

    TitlePanel *m_title = nullptr;
    QWidget *m_serialPanel = nullptr;
    QLabel *m_comPortLabel = nullptr;
    QComboBox *m_comPort = nullptr;
    QPushButton *m_comList = nullptr;
    QWidget *m_ipPanel = nullptr;
    QLabel *m_ipLabel = nullptr;
    IpAddressEdit *m_ipAddress = nullptr;
    QWidget *m_optionsPanel = nullptr;
    QLabel *m_optionLabel = nullptr;
    QComboBox *m_updateOptions = nullptr;
    QCheckBox *m_readBack = nullptr;
    QWidget *m_statusPanel = nullptr;
    QLabel *m_status = nullptr;
    DialogButtonPanel *m_buttons = nullptr;
    QPushButton *m_compare = nullptr;
};

} // namespace Tessaly::Ui
