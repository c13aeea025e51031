#pragma once

#include "tessaly/settings/CommunicationSettings.h"

#include <QDialog>
#include <QList>

#include <array>
#include <utility>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QWheelEvent;

namespace Tessaly {
class ActiveConfiguration;
class Prompter;
class StringTable;
} // namespace Tessaly

namespace Tessaly::Ui {

class CollapsibleSection;
class IpAddressEdit;
class TitlePanel;

// The communication settings of the open configuration (ParGen.xml): device type,
// CANopen node, Modbus slave port and IP settings. Created once; every exec()
// fills it anew from the file, and OK rewrites the file.
class TFParGen final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFParGen)

public:
    TFParGen(const StringTable &strings, Prompter &prompter, const ActiveConfiguration &configuration,
             QWidget *parent = nullptr);

    // Fills the window from ParGen.xml, then shows it modally. A ParGen.xml that
    // exists but cannot be read is reported and left alone, and the window is not
    // shown: Rejected.
    int exec() override;

    void Set_Lang();

    // Checks the settings as shown; the first failure is reported as an error.
    bool Controllo_Dati();

    // The settings as the controls show them.
    CommunicationSettings settings() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *addLabel(CollapsibleSection *section, int row, const QString &name, int entry);
    QCheckBox *addCheckBox(CollapsibleSection *section, int row, const QString &name, int entry, int hintEntry);
    QComboBox *addChoice(CollapsibleSection *section, int row, const QString &name, const QStringList &items,
                         int hintEntry);
    QLineEdit *addEdit(CollapsibleSection *section, int row, const QString &name, int hintEntry);
    IpAddressEdit *addIpEdits(CollapsibleSection *section, int row, const QString &prefix, int firstHintEntry);
    void watchForChanges();

    bool fillFromFile();
    void fill(const CommunicationSettings &settings);
    int shownItem(const QComboBox *box, int stored) const;
    int chosenItem(const QComboBox *box, int stored) const;
    int currentDeviceType() const;
    void applyDeviceLayout();
    bool scrollSections(const QWheelEvent *wheel);

    void confirm();
    void cancel();

    const StringTable &m_strings;
    Prompter &m_prompter;
    const ActiveConfiguration &m_configuration;

    // What the last filling showed: a choice whose stored index has no item of its
    // own is written back as stored unless the user picks another item.
    CommunicationSettings m_filled;
    bool m_isChange = false;

    QList<std::pair<QLabel *, int>> m_labelTexts;
    QList<std::pair<QAbstractButton *, int>> m_buttonTexts;
    QList<std::pair<QWidget *, int>> m_hints;

    TitlePanel *m_title = nullptr;
    QScrollArea *m_sectionsArea = nullptr;
    CollapsibleSection *m_ethernetSection = nullptr;

    QComboBox *m_deviceType = nullptr;

    QLineEdit *m_canOpenNodeId = nullptr;
    QComboBox *m_canOpenBaud = nullptr;
    QCheckBox *m_operationalAtStart = nullptr;
    QCheckBox *m_networkStart = nullptr;
    QLineEdit *m_networkStartDelay = nullptr;
    QCheckBox *m_startOnModbus = nullptr;
    QLineEdit *m_startOnModbusRegister = nullptr;
    QLineEdit *m_sdoTimeout = nullptr;
    QCheckBox *m_syncProducer = nullptr;
    QLineEdit *m_syncTime = nullptr;
    QCheckBox *m_nodeGuarding = nullptr;
    QLineEdit *m_nodeGuardRegister1 = nullptr;
    QLineEdit *m_nodeGuardRegister2 = nullptr;

    QComboBox *m_modbusSerial = nullptr;
    QComboBox *m_modbusBaud = nullptr;
    QComboBox *m_modbusParity = nullptr;
    QLabel *m_modbusStopBitsLabel = nullptr;
    QComboBox *m_modbusStopBits = nullptr;
    QLineEdit *m_modbusSlaveId = nullptr;
    QLabel *m_modbusProtocolLabel = nullptr;
    QComboBox *m_modbusProtocol = nullptr;
    QCheckBox *m_inactivityTimeoutEnabled = nullptr;
    QLineEdit *m_inactivityTimeout = nullptr;

    // "." walks from the address to the mask to the gateway.
    IpAddressEdit *m_ipAddress = nullptr;
    IpAddressEdit *m_subnetMask = nullptr;
    QCheckBox *m_gatewayEnabled = nullptr;
    IpAddressEdit *m_gateway = nullptr;
};

} // namespace Tessaly::Ui
