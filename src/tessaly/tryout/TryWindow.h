#pragma once

#include "tessaly/emulator/EmulatedConfiguration.h"
#include "tessaly/emulator/FrameMeaning.h"
#include "tessaly/project/ActiveConfiguration.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;

namespace Tessaly {

class GatewayEmulator;
class Prompter;
class StringTable;
struct ProgramSettings;

namespace Ui {

class FrameLogModel;
class RegisterTableModel;

// Runs a compiled configuration in the gateway emulator and shows it live: a top
// row with the CAN interface, the Modbus transport, "Simulate nodes", Start and
// Stop; the register map with each register's value as it changes, where a line
// the master may write can be edited to write it as a master would; the last
// frames on the bus; and a status strip (with the load of the bus, paced at the
// configuration's bit rate). "Save log" saves the run's log in the
// form the command line's --log writes: its last lines (a comment counts those
// dropped before), written while the emulation goes on. The emulation runs on the event loop of
// the window's thread; the views repaint what changed a few times a second.
// Closing the window stops it, freeing the Modbus port and the bus, and keeps the
// window's size for the next time.
class TryWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TryWindow)

public:
    // The views are brought up to date this often.
    static constexpr int RefreshMs = 100;

    TryWindow(EmulatedConfiguration configuration, ActiveConfiguration project, const StringTable &strings,
              ProgramSettings &settings, Prompter &prompter, QWidget *parent = nullptr);
    ~TryWindow() override;

    bool isRunning() const { return m_emulator != nullptr; }
    // The running engine, nullptr while stopped; for the tests and the benchmark.
    GatewayEmulator *emulator() const { return m_emulator.get(); }
    RegisterTableModel &registerModel() const { return *m_registers; }
    QTableView *registerView() const { return m_registerView; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void layOut();
    void fillCanInterfaces();
    void start();
    void stop();
    void saveLog();
    void setRunning(bool running);
    void refresh();
    void showStatus();
    bool writeRegister(int address, const QString &typed);
    void showFailure(const QString &reason);

    EmulatedConfiguration m_configuration;
    FrameMeaning m_meaning;
    ActiveConfiguration m_project;
    const StringTable &m_strings;
    ProgramSettings &m_settings;
    Prompter &m_prompter;
    bool m_logWritten = false;
    QByteArray m_lastLog; // of the run that was stopped
    std::unique_ptr<GatewayEmulator> m_emulator;
    RegisterTableModel *m_registers = nullptr;
    FrameLogModel *m_frames = nullptr;
    QSortFilterProxyModel *m_frameFilter = nullptr;
    QTimer m_refresh;
    QString m_nodeMarks;

    QComboBox *m_can = nullptr;
    QRadioButton *m_tcp = nullptr;
    QLineEdit *m_address = nullptr;
    QSpinBox *m_port = nullptr;
    QRadioButton *m_rtu = nullptr;
    QComboBox *m_serial = nullptr;
    QCheckBox *m_simulate = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QTableView *m_registerView = nullptr;
    QPushButton *m_pause = nullptr;
    QLineEdit *m_filter = nullptr;
    QPushButton *m_saveLog = nullptr;
    QTableView *m_frameView = nullptr;
    QLabel *m_requests = nullptr;
    QLabel *m_sdo = nullptr;
    QLabel *m_frameCounts = nullptr;
    QLabel *m_nodes = nullptr;
    QLabel *m_stale = nullptr;
    QLabel *m_busLoad = nullptr;
};

} // namespace Ui
} // namespace Tessaly
