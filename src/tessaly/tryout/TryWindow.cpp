/*
 * Runs a gateway configuration in an emulator and shows its registers, bus frames and counters
 * live. m_emulator stands for the run: start() sets it only once the engine has opened, and stop()
 * resets it to null. The engine's signals feed register changes and frames into two models, and
 * the refresh timer makes the models show them and updates the status strip. A value typed into
 * the register table goes the other way, through writeRegister() into the engine. The log comes
 * from the engine during a run and from m_lastLog after it, so saveLog() works in both states.
 */
#include "tessaly/tryout/TryWindow.h"

#include "tessaly/common/AtomicWrite.h"
#include "tessaly/common/ProgramSettings.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/common/WindowPlacement.h"
#include "tessaly/emulator/GatewayEmulator.h"
#include "tessaly/emulator/LogTarget.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/tryout/FrameLogModel.h"
#include "tessaly/tryout/RegisterTableModel.h"
#include "tessaly/update/SerialPortList.h"

#include <QCanBus>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace Tessaly::Ui {

namespace {

// Numbers of texts in the string table. Where a text has places to fill, fillPlaces gets the
// values as a list, so their order in the calls below must match the text.
constexpr int TitleEntry = 1710;
constexpr int LogNotThereEntry = 2040;
constexpr int CanInterfaceEntry = 1712;
constexpr int ModbusTcpEntry = 1713;
constexpr int ModbusRtuEntry = 1714;
constexpr int AddressEntry = 1715;
constexpr int PortEntry = 1716;
constexpr int SimulateEntry = 1717;
constexpr int StartEntry = 1718;
constexpr int StopEntry = 1719;
constexpr int SaveLogEntry = 1720;
constexpr int PauseEntry = 1721;
constexpr int FilterEntry = 1722;
constexpr int RequestsEntry = 1739;
constexpr int SdoEntry = 1740;
constexpr int FramesEntry = 1741;
constexpr int NodesEntry = 1742;
constexpr int StaleEntry = 1743;
constexpr int BusLoadEntry = 2041;
constexpr int NotAValueEntry = 1756;
// Takes three values: the typed text, the register and the exception number.
constexpr int WriteRefusedEntry = 1757;
constexpr int CannotRunEntry = 1758;
constexpr int LogFilterEntry = 1759;
// The run's log could not be read to be saved: its path and the cause.
constexpr int CannotReadEntry = 1940;

constexpr int DefaultModbusPort = 1502;
// The plugin half of an interface name; the combo box lists interfaces as plugin, colon, name,
// such as "virtualcan:can0".
const QString VirtualCan = QStringLiteral("virtualcan");
const QString LogSuffix = QStringLiteral("log");
// The run's log kept for "Save log": about 5 MB of the last frames.
constexpr int KeptLogLines = 100000;

// The label starts empty, since showStatus() writes the texts. The object name makes it possible
// to look the label up with findChild.
QLabel *statusLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// The configuration is moved into its member first, and m_meaning and the register model are built
// from that member, not from the emptied parameter. Members are initialised in the order of their
// declaration, so m_configuration has to stay declared before both. The strings, settings and
// prompter are kept by reference and must outlive the window.
TryWindow::TryWindow(EmulatedConfiguration configuration, ActiveConfiguration project, const StringTable &strings,
                     ProgramSettings &settings, Prompter &prompter, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_configuration(std::move(configuration))
    , m_meaning(m_configuration.image)
    , m_project(std::move(project))
    , m_strings(strings)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_registers(new RegisterTableModel(m_configuration.claims, strings, this))
    , m_frames(new FrameLogModel(strings, this))
    , m_frameFilter(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("TryWindow"));
    setWindowTitle(m_strings.text(TitleEntry) + QStringLiteral(" - ") + m_project.projectName());
    m_registers->setWriter([this](int address, const QString &typed) { return writeRegister(address, typed); });
    layOut();
    fillCanInterfaces();
    // Needs the widgets that layOut() creates, and brings them into the stopped state.
    setRunning(false);
    m_refresh.setInterval(RefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &TryWindow::refresh);
    // The timer also ticks while nothing runs, so that the highlights of the last changed
    // registers still run out after a stop.
    m_refresh.start();
    resize(1000, 680);
    // Replaces the default size above with the one closeEvent() stored.
    restoreSize(this, QSize(m_settings.tryWindowWidth, m_settings.tryWindowHeight));
}

// Deleting a window sends it no close event, so a run may still be open here. It has to end in
// this body: stop() updates the views and models, which are children and are destroyed only later,
// by the base class. After a normal close stop() finds no engine and returns.
TryWindow::~TryWindow()
{
    stop();
}

void TryWindow::layOut()
{
    m_can = new QComboBox(this);
    m_can->setObjectName(QStringLiteral("CanInterface"));
    m_can->setEditable(true);
    m_can->setMinimumContentsLength(18);
    m_tcp = new QRadioButton(m_strings.text(ModbusTcpEntry), this);
    m_tcp->setObjectName(QStringLiteral("ModbusTcp"));
    // Checked before the toggled signal is connected below. The slot calls setRunning(), which
    // touches buttons that do not exist yet at this point.
    m_tcp->setChecked(true);
    m_address = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    m_address->setObjectName(QStringLiteral("ModbusAddress"));
    // Room for the longest address, however crowded the row of settings is: the text
    // with the edit's own margins and frame, which its size hint puts around 17 'x'.
    const QFontMetrics metrics = m_address->fontMetrics();
    const int margins = m_address->sizeHint().width() - 17 * metrics.horizontalAdvance(u'x');
    m_address->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("255.255.255.255")) + margins);
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("ModbusPort"));
    m_port->setRange(1, 65535);
    m_port->setValue(DefaultModbusPort);
    m_rtu = new QRadioButton(m_strings.text(ModbusRtuEntry), this);
    m_rtu->setObjectName(QStringLiteral("ModbusRtu"));
    m_serial = new QComboBox(this);
    m_serial->setObjectName(QStringLiteral("SerialPort"));
    m_serial->setEditable(true);
    // The box shows the port's name and carries its system location as item data; start() opens
    // the location.
    for (const SerialPortEntry &port : List_COM_Ports())
        m_serial->addItem(port.name, port.systemLocation);
    m_simulate = new QCheckBox(m_strings.text(SimulateEntry), this);
    m_simulate->setObjectName(QStringLiteral("SimulateNodes"));
    m_simulate->setChecked(true);
    m_start = new QPushButton(m_strings.text(StartEntry), this);
    m_start->setObjectName(QStringLiteral("Start"));
    m_stop = new QPushButton(m_strings.text(StopEntry), this);
    m_stop->setObjectName(QStringLiteral("Stop"));
    connect(m_start, &QPushButton::clicked, this, &TryWindow::start);
    connect(m_stop, &QPushButton::clicked, this, &TryWindow::stop);
    // The two radio buttons share a parent and so exclude each other: choosing either one toggles
    // m_tcp, and this one connection covers both. Running or not stays as it is; only the address,
    // port and serial fields change over.
    connect(m_tcp, &QRadioButton::toggled, this, [this] { setRunning(isRunning()); });

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(m_strings.text(CanInterfaceEntry), this));
    top->addWidget(m_can, 1);
    top->addSpacing(12);
    top->addWidget(m_tcp);
    top->addWidget(new QLabel(m_strings.text(AddressEntry), this));
    top->addWidget(m_address);
    top->addWidget(new QLabel(m_strings.text(PortEntry), this));
    top->addWidget(m_port);
    top->addSpacing(12);
    top->addWidget(m_rtu);
    top->addWidget(m_serial);
    top->addSpacing(12);
    top->addWidget(m_simulate);
    top->addStretch();
    top->addWidget(m_start);
    top->addWidget(m_stop);

    m_registerView = new QTableView(this);
    m_registerView->setObjectName(QStringLiteral("Registers"));
    m_registerView->setModel(m_registers);
    m_registerView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_registerView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    const int lineHeight = fontMetrics().height() + 6;
    m_registerView->verticalHeader()->hide();
    // Lines of one height: a repaint lays out only what it shows.
    m_registerView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_registerView->verticalHeader()->setDefaultSectionSize(lineHeight);
    m_registerView->horizontalHeader()->setStretchLastSection(true);
    m_registerView->resizeColumnsToContents();
    // The values are 0 when the columns are sized: room for the widest.
    const int valueWidth = fontMetrics().horizontalAdvance(QStringLiteral("0x00000")) + 12;
    // Only ever widens a column, so a header longer than the widest value keeps its room.
    for (int column : {RegisterTableModel::ValueColumn, RegisterTableModel::ValueHexColumn})
        m_registerView->setColumnWidth(column, std::max(m_registerView->columnWidth(column), valueWidth));

    m_pause = new QPushButton(m_strings.text(PauseEntry), this);
    m_pause->setObjectName(QStringLiteral("Pause"));
    m_pause->setCheckable(true);
    connect(m_pause, &QPushButton::toggled, this, [this](bool paused) { m_frames->setPaused(paused); });
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("Filter"));
    m_filter->setClearButtonEnabled(true);
    m_frameFilter->setSourceModel(m_frames);
    // -1 makes the filter look in every column, so a COB-ID, a meaning or data bytes can all be
    // typed.
    m_frameFilter->setFilterKeyColumn(-1);
    m_frameFilter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The text is matched literally: a typed "." or "*" finds just that character.
    connect(m_filter, &QLineEdit::textChanged, m_frameFilter, &QSortFilterProxyModel::setFilterFixedString);
    m_saveLog = new QPushButton(m_strings.text(SaveLogEntry), this);
    m_saveLog->setObjectName(QStringLiteral("SaveLog"));
    connect(m_saveLog, &QPushButton::clicked, this, &TryWindow::saveLog);
    auto *logBar = new QHBoxLayout;
    logBar->addWidget(m_pause);
    logBar->addWidget(new QLabel(m_strings.text(FilterEntry), this));
    logBar->addWidget(m_filter, 1);
    logBar->addWidget(m_saveLog);

    m_frameView = new QTableView(this);
    m_frameView->setObjectName(QStringLiteral("Frames"));
    m_frameView->setModel(m_frameFilter);
    m_frameView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frameView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_frameView->verticalHeader()->hide();
    m_frameView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frameView->verticalHeader()->setDefaultSectionSize(lineHeight);
    m_frameView->horizontalHeader()->setStretchLastSection(true);
    m_frameView->setColumnWidth(FrameLogModel::TimeColumn, 100);
    m_frameView->setColumnWidth(FrameLogModel::CobIdColumn, 70);
    m_frameView->setColumnWidth(FrameLogModel::MeaningColumn, 240);

    auto *logPane = new QWidget(this);
    auto *logLayout = new QVBoxLayout(logPane);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->addLayout(logBar);
    logLayout->addWidget(m_frameView);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_registerView);
    splitter->addWidget(logPane);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    m_requests = statusLabel(this, QStringLiteral("Requests"));
    m_sdo = statusLabel(this, QStringLiteral("SdoRows"));
    m_frameCounts = statusLabel(this, QStringLiteral("FrameCounts"));
    m_nodes = statusLabel(this, QStringLiteral("Nodes"));
    // The node marks are coloured with HTML, so showStatus() must escape any plain text it puts in
    // this label.
    m_nodes->setTextFormat(Qt::RichText);
    m_stale = statusLabel(this, QStringLiteral("StalePdos"));
    m_busLoad = statusLabel(this, QStringLiteral("BusLoad"));
    auto *strip = new QHBoxLayout;
    for (QLabel *label : {m_requests, m_sdo, m_frameCounts, m_busLoad, m_nodes, m_stale}) {
        strip->addWidget(label);
        strip->addSpacing(16);
    }
    strip->addStretch();
    // Without guarding, or with no node to guard, the label would only ever say none of none.
    m_nodes->setVisible(m_configuration.image.nodeGuarding && !m_configuration.image.guards.isEmpty());

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(strip);
    // Fills the strip with zeros before the first run; refresh() leaves it alone while there is no
    // engine.
    showStatus();
}

// What Qt finds, the virtual bus first; a typed interface goes beside them.
void TryWindow::fillCanInterfaces()
{
    QStringList plugins = QCanBus::instance()->plugins();
    // Taken out and put back in front, so the virtual bus leads the list whether or not Qt
    // reported its plugin, and appears once.
    plugins.removeAll(VirtualCan);
    plugins.prepend(VirtualCan);
    for (const QString &plugin : std::as_const(plugins)) {
        for (const QCanBusDeviceInfo &info : QCanBus::instance()->availableDevices(plugin))
            m_can->addItem(plugin + u':' + info.name());
    }
    // Makes sure there is a virtual interface to choose even when Qt lists no device for it.
    if (m_can->findText(VirtualCan + QStringLiteral(":can0")) < 0)
        m_can->insertItem(0, VirtualCan + QStringLiteral(":can0"));
    m_can->setCurrentIndex(0);
}

void TryWindow::start()
{
    // One run at a time: a second start would replace an engine whose registers the model is
    // watching.
    if (m_emulator)
        return;
    GatewayEmulator::Options options;
    const QString can = m_can->currentText().trimmed();
    if (!options.setCan(can)) {
        showFailure(can);
        return;
    }
    options.rtu = m_rtu->isChecked();
    options.tcpAddress = m_address->text().trimmed();
    options.tcpPort = m_port->value();
    // A listed port yields its system location. A typed text that matches no entry gives -1 and is
    // passed on as it stands, without outer blanks.
    const int serialIndex = m_serial->findText(m_serial->currentText());
    options.serialDevice
        = serialIndex >= 0 ? m_serial->itemData(serialIndex).toString() : m_serial->currentText().trimmed();
    options.simulateNodes = m_simulate->isChecked();
    options.keptLogLines = KeptLogLines;

    // Held locally until it has opened. If open() fails, leaving the function destroys the engine
    // and m_emulator stays null, so the window still counts as stopped. The signals are connected
    // before open() so that nothing sent while opening is missed.
    auto emulator = std::make_unique<GatewayEmulator>(m_configuration.image, m_configuration.claims, options);
    connect(emulator.get(), &GatewayEmulator::registerChanged, m_registers, &RegisterTableModel::noteChanged);
    connect(emulator.get(), &GatewayEmulator::frameSeen, this, [this](const QCanBusFrame &frame, bool sent) {
        // Asked before the entry is built, which spares describing frames that a paused log would
        // drop.
        if (!m_frames->isPaused())
            m_frames->append({QTime::currentTime(), frame, sent, m_meaning.describe(frame, sent).toString(m_strings)});
    });
    // The engine is not ended from inside its own signal.
    connect(
        emulator.get(), &GatewayEmulator::failed, this,
        [this](const QString &reason) {
            // Stops first, so the message appears over a window that already shows the stopped
            // state.
            stop();
            showFailure(reason);
        },
        Qt::QueuedConnection);
    QString error;
    if (!emulator->open(&error)) {
        showFailure(error);
        return;
    }
    m_emulator = std::move(emulator);
    // Set before setRunning(), which reads it to enable the save button. stop() leaves it set, so
    // the log can still be saved after the run.
    m_logWritten = true;
    // The previous run's log can go: while an engine exists, saveLog() asks the engine.
    m_lastLog.clear();
    m_frames->clear();
    // The model keeps this pointer into the engine, so stop() has to take it back before the
    // engine is destroyed.
    m_registers->watch(&m_emulator->registers());
    setRunning(true);
    showStatus();
}

void TryWindow::stop()
{
    if (!m_emulator)
        return;
    // Shows the last changes, frames and counters while the engine can still supply them.
    refresh();
    m_registers->watch(nullptr);
    // The engine takes its log with it, so a copy is kept for saveLog().
    m_lastLog = m_emulator->keptLog();
    // Closing the engine closes the Modbus port and leaves the bus.
    m_emulator.reset();
    setRunning(false);
}

void TryWindow::setRunning(bool running)
{
    // start() reads the settings once into the engine's options, so changing them during a run
    // would have no effect; they are locked until it stops.
    for (QWidget *setting : std::initializer_list<QWidget *> {m_can, m_tcp, m_rtu, m_simulate})
        setting->setEnabled(!running);
    // The connection fields follow the chosen kind: stopped with TCP checked, address and port are
    // open and the serial port is greyed; with RTU it is the reverse.
    m_address->setEnabled(!running && m_tcp->isChecked());
    m_port->setEnabled(!running && m_tcp->isChecked());
    m_serial->setEnabled(!running && m_rtu->isChecked());
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
    m_saveLog->setEnabled(m_logWritten);
}

void TryWindow::refresh()
{
    m_registers->flush();
    // The log follows the newest frame unless the user scrolled away from it.
    const QScrollBar *bar = m_frameView->verticalScrollBar();
    // Must be read before the flush, because new lines raise the maximum. At 40 of 40 the view
    // follows; at 30 of 40 it stays where the user is reading. An empty log, 0 of 0, follows too.
    const bool following = bar->value() == bar->maximum();
    m_frames->flush();
    if (following)
        m_frameView->scrollToBottom();
    // Without an engine the strip keeps the final numbers of the last run instead of falling back
    // to zeros.
    if (m_emulator)
        showStatus();
}

void TryWindow::showStatus()
{
    GatewayEmulator::Counters counters;
    int stale = 0;
    double busLoad = 0;
    QList<GatewayEmulator::GuardedNode> nodes;
    // Before a run each guarded node is listed as not answering; during a run the engine's own
    // list takes over.
    for (const GatewayImage::Guard &guard : std::as_const(m_configuration.image.guards))
        nodes.append({guard.node, false});
    if (m_emulator) {
        counters = m_emulator->counters();
        stale = m_emulator->stalePdos();
        // A load the engine cannot give yet is shown as 0.
        busLoad = m_emulator->busLoad().value_or(0);
        nodes = m_emulator->guardedNodes();
    }
    const auto show = [this](QLabel *label, int entry, const QStringList &numbers) {
        const QString text = fillPlaces(m_strings.text(entry), numbers);
        // This runs at every tick, and most ticks change little: an unchanged text costs no new
        // layout or repaint.
        if (label->text() != text)
            label->setText(text);
    };
    show(m_requests, RequestsEntry, {QString::number(counters.requests)});
    show(m_sdo, SdoEntry, {QString::number(counters.sdoRead), QString::number(counters.sdoFailed)});
    show(m_frameCounts, FramesEntry, {QString::number(counters.framesIn), QString::number(counters.framesOut)});
    show(m_stale, StaleEntry, {QString::number(stale)});
    // The load is a fraction and shown as a whole percentage: 0.237 becomes 24.
    show(m_busLoad, BusLoadEntry, {QString::number(qRound(busLoad * 100))});

    // One coloured mark per guarded node: green while it answers, red when lost.
    const auto alive = std::count_if(nodes.cbegin(), nodes.cend(), [](const auto &node) { return node.alive; });
    // Only the translated text is escaped, so a "<" or "&" in it is not read as markup. The marks
    // are added afterwards because they are markup. With two of three nodes answering, the text
    // gets 2 and 3, and two green marks and a red one follow.
    QString marks = fillPlaces(m_strings.text(NodesEntry), {QString::number(alive), QString::number(nodes.size())})
                        .toHtmlEscaped();
    for (const GatewayEmulator::GuardedNode &node : std::as_const(nodes)) {
        marks += QStringLiteral("&nbsp;&nbsp;<span style=\"color:%1\">&#9679;</span>&nbsp;%2")
                     .arg(node.alive ? QStringLiteral("#2e7d32") : QStringLiteral("#c62828"))
                     .arg(node.node);
    }
    if (marks != m_nodeMarks) {
        m_nodeMarks = marks;
        m_nodes->setText(marks);
    }
}

// Called by the register model when a value cell was edited. False tells the model that nothing
// was written; a bad value or a refused write has by then been reported to the user.
bool TryWindow::writeRegister(int address, const QString &typed)
{
    if (!m_emulator)
        return false;
    const std::optional<quint16> value = RegisterTableModel::parseValue(typed);
    if (!value) {
        m_prompter.error(fillPlaces(m_strings.text(NotAValueEntry), {typed}));
        return false;
    }
    // The engine answers 0 for success, otherwise the exception number, which goes into the
    // message.
    if (const int exception = m_emulator->writeRegister(address, *value); exception != 0) {
        m_prompter.error(fillPlaces(m_strings.text(WriteRefusedEntry),
                                    {typed, QString::number(address), QString::number(exception)}));
        return false;
    }
    // Shows the written value at once instead of at the next tick.
    m_registers->flush();
    return true;
}

void TryWindow::saveLog()
{
    if (!m_logWritten)
        return;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveLogDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(m_strings.text(LogFilterEntry));
    dialog.setDefaultSuffix(LogSuffix);
    dialog.setDirectory(m_project.projectFolder());
    // As the EDS file: a file of the chosen name is replaced without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The run goes on while the dialog is open and may even fail and stop. The log is therefore
    // fetched only after the dialog, from the engine or from m_lastLog, whichever holds it by
    // then.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // Only whether there is a refusal matters here; its text is replaced by a message that names
    // the path.
    if (!LogTarget::refusal(m_project, path).isEmpty()) {
        m_prompter.error(fillPlaces(m_strings.text(LogNotThereEntry), {QDir::toNativeSeparators(path)}));
        return;
    }
    // The emulation goes on while the file is written, so a guarded node is not
    // counted lost for the time a large log takes.
    const QByteArray log = m_emulator ? m_emulator->keptLog() : m_lastLog;
    // The thread works on its own copies of path and log and may outlast the window, so it gets a
    // guarded pointer that turns null when the window is destroyed.
    QPointer<TryWindow> window(this);
    QThread *writer = QThread::create([window, path, log] {
        QString error;
        if (!writeFileAtomically(path, log, &error)) {
            // The message has to be shown in the main thread, where qApp lives. The pointer is
            // tested there as well, since the window may have gone in the meantime; the error is
            // then dropped.
            QMetaObject::invokeMethod(qApp, [window, error] {
                if (window)
                    window->m_prompter.error(error);
            });
        }
    });
    // The thread object has no parent and deletes itself once it has finished.
    connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    writer->start();
}

// Serves all three ways a run can fail: an interface name that is not accepted, an engine that
// does not open, and a failure during the run.
void TryWindow::showFailure(const QString &reason)
{
    m_prompter.error(fillPlaces(m_strings.text(CannotRunEntry), {reason}));
}

void TryWindow::closeEvent(QCloseEvent *event)
{
    // Ends the run on closing even if the window object lives on, which frees the bus and the
    // Modbus port. stop() does its own last refresh, so the timer can be stopped after it.
    stop();
    m_refresh.stop();
    m_settings.tryWindowWidth = width();
    m_settings.tryWindowHeight = height();
    event->accept();
}

} // namespace Tessaly::Ui
