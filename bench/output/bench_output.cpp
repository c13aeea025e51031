// Compiles the largest configuration the editors allow (every table at its row
// limit, 512 receive and 512 transmit mapping rows, 100 emergency entries with five
// words each) into bank.bin, both ESP32 banks and an EDS file, and prints where the
// time goes. Usage: bench_output [repetitions]

#include "tessaly/common/ProjectXmlWriter.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/output/BankBinCompiler.h"
#include "tessaly/output/CompileDiagnostics.h"
#include "tessaly/output/EdsWriter.h"
#include "tessaly/output/Esp32Banks.h"
#include "tessaly/output/OutputBuilder.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/registers/RegisterMapFormat.h"
#include "tessaly/report/ConfigurationReport.h"
#include "tessaly/report/JobFindings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Tessaly;
using namespace Qt::StringLiterals;

namespace {

// Writes one configuration with the tables filled to fixed row counts into a temporary folder,
// then times what is built from it and prints the medians. Each run first times parsing and the
// three compilers one by one on a single loaded file set, then the whole build with its files
// written; later loops time the reports and the command line program on the same folder. The
// prompter below stands in for the user and only counts messages, so a configuration that compiles
// with a complaint ends the program instead of giving figures. The steps depend on their order:
// the configuration is written first, and the output sizes printed at the end come from files the
// timed builds left behind.
class CountingPrompter final : public Prompter
{
public:
    void error(const QString &) override { ++messages; }
    void information(const QString &) override { ++messages; }
    void warning(const QString &) override { ++messages; }
    // A question is answered with no and is not counted, so the check on messages in main covers
    // errors, information and warnings but not confirmations.
    bool confirm(const QString &) override { return false; }
    int messages = 0;
};

QString number(int value)
{
    return QString::number(value);
}

// Ends the program on a failed write, so callers need no check and no timing ever runs on a partly
// written configuration.
void save(ProjectXmlWriter &writer, const QString &path)
{
    QString error;
    if (!writer.save(path, &error))
        qFatal("%s", qPrintable(error));
}

// The rows as the table dialogs write them, every one filled.
void writeLargestConfiguration(const ActiveConfiguration &configuration)
{
    ProjectXmlWriter parGen(QStringLiteral("Par_Gen"));
    // Only the first pair names its type: it fixes the element type of the list as a pair of C
    // strings, and the bare braces after it convert to that. Without it the loop would not
    // compile.
    for (const auto &[element, value] : {std::pair {"Select_Device_Type", "1"}, {"CAN_id", "1"}, {"CAN_Baud", "1000"}})
        parGen.textElement(QString::fromLatin1(element), QString::fromLatin1(value));
    // Writes an element that carries a single attribute. Elements with two attributes, such as
    // sync_producer, are written out by hand below because each call here opens and closes an
    // element of its own.
    const auto flag = [&parGen](const char *element, const char *attribute, const char *value) {
        parGen.startElement(QString::fromLatin1(element));
        parGen.attribute(QString::fromLatin1(attribute), QString::fromLatin1(value));
        parGen.endElement();
    };
    flag("operational_at_start", "start", "true");
    flag("network_start", "start", "true");
    flag("delay_network_start", "delay", "10");
    flag("network_start_modbus", "start", "true");
    flag("network_start_modbus", "address", "11");
    parGen.textElement(QStringLiteral("CAN_timeoutsdo"), QStringLiteral("10000"));
    parGen.startElement(QStringLiteral("sync_producer"));
    parGen.attribute(QStringLiteral("enable_sync"), QStringLiteral("true"));
    parGen.attribute(QStringLiteral("sync_time"), QStringLiteral("100"));
    parGen.endElement();
    parGen.startElement(QStringLiteral("send_frame_nodeguard"));
    parGen.attribute(QStringLiteral("enable"), QStringLiteral("true"));
    parGen.attribute(QStringLiteral("add_word_1"), QStringLiteral("12"));
    parGen.attribute(QStringLiteral("add_word_2"), QStringLiteral("13"));
    parGen.endElement();
    for (const auto &[element, value] : {std::pair {"M_ser", "1"},
                                         {"M_baud", "7"},
                                         {"M_parity", "0"},
                                         {"MODBUS_SLAVE_STOPBITS", "0"},
                                         {"M_devid", "1"},
                                         {"Ser_Prot", "0"},
                                         {"MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY", "1"},
                                         {"MODBUS_SLAVE_TIMEOUT_INACTIVITY", "10000"},
                                         {"Ethernet_IP1", "192"},
                                         {"Ethernet_IP2", "168"},
                                         {"Ethernet_IP3", "0"},
                                         {"Ethernet_IP4", "5"},
                                         {"Ethernet_SM1", "255"},
                                         {"Ethernet_SM2", "255"},
                                         {"Ethernet_SM3", "255"},
                                         {"Ethernet_SM4", "0"},
                                         {"Ethernet_GAT1", "192"},
                                         {"Ethernet_GAT2", "168"},
                                         {"Ethernet_GAT3", "0"},
                                         {"Ethernet_GAT4", "1"},
                                         {"Ethernet_EN_GAT", "1"}})
        parGen.textElement(QString::fromLatin1(element), QString::fromLatin1(value));
    save(parGen, configuration.parGenFile());

    // Writes a table file of flat rows under one root: attributes is called once for each row,
    // counted from 0, and its pairs are written in the order of the list. It is a std::function
    // because every call below passes a lambda of a different type to this one signature.
    const auto table = [](const QString &root, const QString &path, int rows,
                          const std::function<QList<std::pair<QString, QString>>(int)> &attributes) {
        ProjectXmlWriter writer(root);
        for (int row = 0; row < rows; ++row) {
            writer.startElement(QStringLiteral("row"));
            for (const auto &[name, value] : attributes(row))
                writer.attribute(name, value);
            writer.endElement();
        }
        save(writer, path);
    };
    // IndexA runs from 1000 to 2499 without a repeat. The device wraps after 127 rows and the
    // subindex after 256: row 127 is device 1, subindex 127, and row 256 is device 3, subindex 0.
    // As 127 and 256 share no factor, a pair would return only after 32512 rows, so no two of the
    // 1500 rows name the same remote object.
    table(QStringLiteral("sdo"), configuration.sdoFile(), 1500, [](int row) {
        return QList<std::pair<QString, QString>> {
            {u"conf"_s, u"50"_s},       {u"IndexA"_s, number(1000 + row)},
            {u"SubindexA"_s, u"0"_s},   {u"devIDB"_s, number(1 + row % 127)},
            {u"IndexB"_s, u"0x6064"_s}, {u"SubindexB"_s, number(row % 256)},
            {u"nbyteB"_s, u"4"_s},      {u"mnemonico"_s, u"Position of drive "_s + number(row)}};
    });
    // The identifiers run from 0x181 to 0x1c0 for the 64 rows, which stays below the 0x201 where
    // the transmit rows start. Raising the row count past 128 would make the two ranges meet.
    table(QStringLiteral("rpdodef"), configuration.rpdoDefFile(), 64, [](int row) {
        return QList<std::pair<QString, QString>> {{u"cobid"_s, u"0x"_s + QString::number(0x181 + row, 16)},
                                                   {u"id_dev_orig"_s, u"1"_s},
                                                   {u"dimension"_s, u"8"_s},
                                                   {u"posind"_s, u"0"_s},
                                                   {u"n_tpdo"_s, u"0"_s},
                                                   {u"TimeOut"_s, u"1000"_s},
                                                   {u"Mnemonic"_s, u"Receive PDO "_s + number(row + 1)}};
    });
    // SMA moves on by four addresses a row, from 4000 to 4124, so the rows start at distinct
    // places, clear of the client SDO range that ends at 2499 and the receive mappings that start
    // at 20000.
    table(QStringLiteral("Trasmit_PDO"), configuration.transmitPdoFile(), 32, [](int row) {
        return QList<std::pair<QString, QString>> {{u"COB-ID"_s, u"0x"_s + QString::number(0x201 + row, 16)},
                                                   {u"Dimension"_s, u"8"_s},
                                                   {u"SMA"_s, number(4000 + 4 * row)},
                                                   {u"OnChange"_s, u"Y"_s},
                                                   {u"OnTimer"_s, u"Y"_s},
                                                   {u"Timer"_s, u"100"_s},
                                                   {u"Mnemonic"_s, u"Transmit PDO "_s + number(row + 1)}};
    });
    // With 100 rows the remainder never wraps, so the entries belong to nodes 1 to 100, one each.
    table(QStringLiteral("EMCY"), configuration.emcyDefFile(), 100, [](int row) {
        return QList<std::pair<QString, QString>> {{u"ID_EMCY"_s, number(1 + row % 127)},
                                                   {u"EMCY_Error_Code"_s, u"0x2310"_s},
                                                   {u"Error_Register"_s, u"0x03"_s},
                                                   {u"Mnemonic"_s, u"Emergency "_s + number(row + 1)}};
    });
    table(QStringLiteral("Node_Guarding"), configuration.nodeGuardFile(), 32, [](int row) {
        return QList<std::pair<QString, QString>> {{u"NodeID"_s, number(row + 1)},
                                                   {u"GuardTime"_s, u"1000"_s},
                                                   {u"LifeTimeFactor"_s, u"3"_s},
                                                   {u"Mnemonic"_s, u"Node "_s + number(row + 1)}};
    });
    // Eight mapping rows go to each receive PDO: rows 0 to 7 give nrpdo 1 and row 511 gives 1 + 63
    // = 64, the last row of the rpdodef table. Changing either row count means changing the
    // divisor too, or mappings would name PDOs that are not defined.
    table(QStringLiteral("sdopdo"), configuration.sdoPdoFile(), 512, [](int row) {
        return QList<std::pair<QString, QString>> {{u"index"_s, number(20000 + row)},
                                                   {u"subindex"_s, u"0"_s},
                                                   {u"nrpdo"_s, number(1 + row / 8)},
                                                   {u"poscomp"_s, u"18"_s}};
    });
    // Sixteen mapping rows go to each transmit PDO, so row 511 gives 1 + 31 = 32, the last one
    // defined above. Send_on_Write alternates between 0 and 1, so both values occur within every
    // PDO.
    table(QStringLiteral("Transmit_PDO_Define"), configuration.transmitPdoDefineFile(), 512, [](int row) {
        return QList<std::pair<QString, QString>> {{u"Index"_s, number(30000 + row)},
                                                   {u"NrPdo"_s, number(1 + row / 16)},
                                                   {u"PosComp"_s, u"18"_s},
                                                   {u"Send_on_Write"_s, number(row % 2)}};
    });

    // This file nests five Dati elements in each row, which the table helper cannot express, so it
    // is written directly.
    ProjectXmlWriter words(QStringLiteral("EMCY_Word"));
    for (int entry = 0; entry < 100; ++entry) {
        words.startElement(QStringLiteral("EMCY_ROW"));
        for (int word = 0; word < 5; ++word) {
            words.startElement(QStringLiteral("Dati"));
            // Numbers the words without gaps or repeats across entries: entry 0 takes 40000 to
            // 40004, entry 99 takes 40495 to 40499.
            words.attribute(QStringLiteral("Dati_Word"), number(40000 + entry * 5 + word));
            // Puts word + 1 in the upper four bits and 5 - word in the lower four, so the five
            // words of an entry get 21, 36, 51, 66 and 81. Both halves stay between 1 and 5 and no
            // value repeats within an entry.
            words.attribute(QStringLiteral("Dati_Byte"), number(16 * (word + 1) + (5 - word)));
            words.endElement();
        }
        words.endElement();
    }
    save(words, configuration.emcyWordFile());
}

// Takes a copy, so sorting leaves the caller's figures in run order. For an even count it returns
// the upper of the two middle values, for example the sixth smallest of ten. The list must not be
// empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number reads as 0 and is raised to 1, so every list of times gets
    // at least one value, which median needs.
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 25;
    QTextStream out(stdout);

    // Holds the project and all output, and is removed when main returns; nothing may use the
    // paths after that.
    QTemporaryDir dir;
    ActiveConfiguration configuration;
    // The name and folder are set before writing, because the writer asks the configuration for
    // the path of each file.
    configuration.setProjectName(QStringLiteral("Largest"));
    configuration.setProjectFolder(dir.path());
    writeLargestConfiguration(configuration);

    std::vector<double> load, bank, banks, eds, whole;
    CountingPrompter prompter;
    for (int run = 0; run < repetitions; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Loaded once per run and handed to all three compilers, so the parsing is counted here
        // and not in their figures.
        const ProjectFileSet files = ProjectFileSet::loadAll(configuration);
        load.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        // Shared by the three compilers and shown once after the last of them, outside the timed
        // spans, so the cost of reporting is in no figure.
        CompileDiagnostics diagnostics;
        const std::optional<QByteArray> image = BankBinCompiler(files, diagnostics).Compile_Bank_Bin();
        bank.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        // Constructed after the restart, so the set-up of the object counts towards the banks, as
        // does the joining of the two results below.
        Esp32Banks esp32(files, diagnostics);
        esp32.Compile_Bank_ESP32();
        const QByteArray rendered = esp32.bank1() + esp32.bank2();
        banks.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const std::optional<QByteArray> text = EdsWriter(files, diagnostics).edsText(QDateTime::currentDateTime());
        eds.push_back(timer.nsecsElapsed() / 1e6);
        diagnostics.show(prompter);
        // Checked after the messages have been shown and before the whole build starts. The two
        // banks together must be 2048 + 30720 = 32768 bytes; only the sum is compared, not each
        // bank.
        if (!image || !text || rendered.size() != 2048 + 30720)
            qFatal("the compile failed");

        // What the user waits for: Update Device's compile and the EDS file, files written.
        timer.restart();
        // Given the configuration rather than the loaded files, unlike the compilers above. The
        // EDS file is written only if the device images succeeded, and either failure ends the
        // program.
        OutputBuilder builder(prompter);
        if (!builder.compileDeviceImages(configuration)
            || !builder.Write_EDS_File(configuration, dir.filePath(QStringLiteral("largest.eds"))))
            qFatal("the build failed");
        whole.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The count covers all runs and both paths, the single compilers and the builder, as they
    // share one prompter.
    if (prompter.messages != 0)
        qFatal("the largest configuration should compile without messages (%d)", prompter.messages);

    // The configuration report and the register map, each with the nine files parsed;
    // and all that Update Device runs before its compile: the files parsed once, each
    // file's own check as its window runs it, then the report.
    StringTable strings;
    strings.buildDefaultTable();
    std::vector<double> report, map, beforeUpdate;
    // These counts are overwritten in every run and the last values are printed. The findings that
    // reach the output are those of the report inside JobFindings, which is gathered last.
    qsizetype findings = 0;
    qsizetype fileChecks = 0;
    qsizetype mapSize = 0;
    for (int run = 0; run < repetitions; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Loading is inside the timed span here and in the two steps below, so each figure stands
        // for a request that starts from the files on disk.
        findings = ConfigurationReport::build(ProjectFileSet::loadAll(configuration)).findings().size();
        report.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        mapSize = RegisterMapFormat::csv(RegisterClaims::read(ProjectFileSet::loadAll(configuration))).size();
        map.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const JobFindings beforeJob = JobFindings::gather(ProjectFileSet::loadAll(configuration), strings);
        fileChecks = beforeJob.fileChecks().size();
        findings = beforeJob.report().findings().size();
        beforeUpdate.push_back(timer.nsecsElapsed() / 1e6);
    }

    std::vector<double> cliCompile, cliEds, cliCheck;
    // Capped at ten because each pass starts three processes: the default of 25 repetitions still
    // gives 10 passes and 30 starts.
    for (int run = 0; run < std::min(repetitions, 10); ++run) {
        // The list is built anew in each pass, so it holds pointers to the vectors; holding the
        // vectors themselves would add the times to copies. The EDS goes to cli.eds, which leaves
        // the builder's largest.eds in place for the size printed below.
        for (auto &[arguments, times] :
             {std::pair {QStringList {QStringLiteral("compile"), dir.path()}, &cliCompile},
              std::pair {QStringList {QStringLiteral("eds"), dir.path(), QStringLiteral("-o"),
                                      dir.filePath(QStringLiteral("cli.eds"))},
                         &cliEds},
              std::pair {QStringList {QStringLiteral("check"), dir.path()}, &cliCheck}}) {
            // Started before the process object exists, so the figure includes creating the
            // process, loading the program and its exit.
            QElapsedTimer timer;
            timer.start();
            QProcess process;
            process.start(QStringLiteral(TESSALY_CLI), arguments);
            // check ends with 1: the largest configuration has findings that are errors.
            const int expected = arguments.first() == u"check" ? 1 : 0;
            // The wait is tested first because the exit code means something only once the process
            // has ended. A program that cannot be started fails here too, as does one still
            // running after 60 seconds.
            if (!process.waitForFinished(60000) || process.exitCode() != expected)
                qFatal("tessaly-cli %s failed", qPrintable(arguments.first()));
            times->push_back(timer.nsecsElapsed() / 1e6);
        }
    }

    // Neither file is opened: size() asks the file system by name. Both exist by now, since the
    // build loop ends the program if it cannot produce them.
    QFile bankFile(configuration.binFolder() + QStringLiteral("/bank.bin"));
    QFile edsFile(dir.filePath(QStringLiteral("largest.eds")));
    out << "Largest configuration: 1500 client SDO, 64 receive PDO, 32 transmit PDO, 100 emergency, 32 node guarding,\n"
           "512 + 512 PDO mapping rows, 500 emergency words; bank.bin "
        << bankFile.size() << " bytes, EDS " << edsFile.size() << " bytes.\n"
        << "Median of " << repetitions << " runs, in milliseconds:\n";
    // Pads the label to 52 characters so the figures line up; a longer label is not cut but pushes
    // its figure to the right.
    const auto line = [&out](const char *what, double ms) {
        out << "  " << QString::fromLatin1(what).leftJustified(52) << QString::number(ms, 'f', 2) << '\n';
    };
    line("parse the nine project files", median(load));
    line("Compile_Bank_Bin", median(bank));
    line("Compile_Bank_ESP32 and rendering", median(banks));
    line("EDS text", median(eds));
    // Adds the medians of the four steps, which need not equal the median of the runs' totals. The
    // next line is the comparison: the same kinds of output made by the builder, with the writing
    // of files included.
    line("sum of the above", median(load) + median(bank) + median(banks) + median(eds));
    line("Update Device compile + EDS file, files written", median(whole));
    line("tessaly-cli compile (process start included)", median(cliCompile));
    line("tessaly-cli eds (process start included)", median(cliEds));
    line("tessaly-cli check (process start included)", median(cliCheck));
    out << "Configuration report: " << findings << " findings; register map CSV: " << mapSize << " bytes; "
        << fileChecks << " file checks.\n";
    line("configuration report, files parsed (goal 50)", median(report));
    line("register map CSV, files parsed (goal 50)", median(map));
    line("file checks + report, before Update Device compiles", median(beforeUpdate));
    return 0;
}
