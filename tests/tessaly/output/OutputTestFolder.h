/*
 * Gives the output tests a project folder of their own, with a configuration that points to it. A
 * test first writes the files it needs, then loads them together through files() or hands
 * configuration() to the code under test, and reads results back by name. All names are resolved
 * against the one temporary directory, which is removed together with the object, so the object
 * has to outlive every use of its paths.
 */
#pragma once

#include "support/TestFiles.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/ProjectFileSet.h"

#include <QList>
#include <QPair>
#include <QTemporaryDir>
#include <QTest>

// A configuration folder in a temporary directory, filled file by file in the form
// the configurator writes (root first, then the version comment).
class OutputTestFolder final
{
public:
    // Joins the two members: from here on the configuration names the temporary directory, so
    // files written through this class are the ones it leads to.
    OutputTestFolder() { m_configuration.setProjectFolder(m_dir.path()); }

    const Tessaly::ActiveConfiguration &configuration() const { return m_configuration; }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    void write(const QString &name, const QString &root)
    {
        writeBytes(name, (root + QStringLiteral("<!--SW_VERSION = 2.001-->")).toUtf8());
    }

    // Puts the bytes down as given, without the version comment that write() appends, for content
    // that must be exact or is not text.
    void writeBytes(const QString &name, const QByteArray &bytes) { writeFile(path(name), bytes); }

    QByteArray read(const QString &name) const { return readFile(path(name)); }

    // Loads anew on each call, so files have to be written before it; a set obtained earlier is a
    // separate value.
    Tessaly::ProjectFileSet files() const { return Tessaly::ProjectFileSet::loadAll(m_configuration); }

    // ParGen.xml as the communication settings write it, with the elements named in
    // replacements written as given instead (an empty text leaves the element out).
    void writeParGen(const QList<QPair<QString, QString>> &replacements = {})
    {
        // Elements are written in the order of defaultParGen(), whatever the order of the
        // replacements. A replacement whose name matches no default is never reached, so this
        // cannot add an element on its own.
        QString root = QStringLiteral("<Par_Gen>");
        for (const auto &[name, element] : defaultParGen()) {
            QString text = element;
            // The loop has no early exit, so of several replacements for one name the last wins.
            // For example, {"CAN_id", "<CAN_id>5</CAN_id>"} swaps the whole element, tags
            // included, and {"CAN_id", ""} drops it.
            for (const auto &[replaced, replacement] : replacements) {
                if (replaced == name)
                    text = replacement;
            }
            root += text;
        }
        write(QStringLiteral("ParGen.xml"), root + QStringLiteral("</Par_Gen>"));
    }

private:
    // Pairs a key with the finished element text. The key is normally the tag, but
    // network_start_modbus occurs twice, once with start and once with address; the second has the
    // key "network_start_modbus address" so that a test can replace either one alone.
    static QList<QPair<QString, QString>> defaultParGen()
    {
        // Builds a plain text element: "CAN_id" and "1" become <CAN_id>1</CAN_id>. The value is
        // not escaped, so it has to be valid XML text already. Elements with attributes are
        // spelled out in the list instead.
        const auto text = [](const QString &name, const QString &value) {
            return qMakePair(name, QStringLiteral("<%1>%2</%1>").arg(name, value));
        };
        return {
            text(QStringLiteral("Select_Device_Type"), QStringLiteral("1")),
            text(QStringLiteral("CAN_id"), QStringLiteral("1")),
            text(QStringLiteral("CAN_Baud"), QStringLiteral("1000")),
            {QStringLiteral("operational_at_start"), QStringLiteral("<operational_at_start start=\"false\"/>")},
            {QStringLiteral("network_start"), QStringLiteral("<network_start start=\"false\"/>")},
            {QStringLiteral("delay_network_start"), QStringLiteral("<delay_network_start delay=\"10\"/>")},
            {QStringLiteral("network_start_modbus"), QStringLiteral("<network_start_modbus start=\"false\"/>")},
            {QStringLiteral("network_start_modbus address"), QStringLiteral("<network_start_modbus address=\"11\"/>")},
            text(QStringLiteral("CAN_timeoutsdo"), QStringLiteral("10000")),
            {QStringLiteral("sync_producer"),
             QStringLiteral("<sync_producer enable_sync=\"false\" sync_time=\"1000\"/>")},
            {QStringLiteral("send_frame_nodeguard"),
             QStringLiteral("<send_frame_nodeguard enable=\"false\" add_word_1=\"12\" add_word_2=\"13\"/>")},
            text(QStringLiteral("M_ser"), QStringLiteral("0")),
            text(QStringLiteral("M_baud"), QStringLiteral("7")),
            text(QStringLiteral("M_parity"), QStringLiteral("0")),
            text(QStringLiteral("MODBUS_SLAVE_STOPBITS"), QStringLiteral("0")),
            text(QStringLiteral("M_devid"), QStringLiteral("1")),
            text(QStringLiteral("Ser_Prot"), QStringLiteral("0")),
            text(QStringLiteral("MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY"), QStringLiteral("0")),
            text(QStringLiteral("MODBUS_SLAVE_TIMEOUT_INACTIVITY"), QStringLiteral("10000")),
            text(QStringLiteral("Ethernet_IP1"), QStringLiteral("192")),
            text(QStringLiteral("Ethernet_IP2"), QStringLiteral("168")),
            text(QStringLiteral("Ethernet_IP3"), QStringLiteral("0")),
            text(QStringLiteral("Ethernet_IP4"), QStringLiteral("5")),
            text(QStringLiteral("Ethernet_SM1"), QStringLiteral("255")),
            text(QStringLiteral("Ethernet_SM2"), QStringLiteral("255")),
            text(QStringLiteral("Ethernet_SM3"), QStringLiteral("255")),
            text(QStringLiteral("Ethernet_SM4"), QStringLiteral("0")),
            text(QStringLiteral("Ethernet_GAT1"), QStringLiteral("192")),
            text(QStringLiteral("Ethernet_GAT2"), QStringLiteral("168")),
            text(QStringLiteral("Ethernet_GAT3"), QStringLiteral("0")),
            text(QStringLiteral("Ethernet_GAT4"), QStringLiteral("1")),
            text(QStringLiteral("Ethernet_EN_GAT"), QStringLiteral("0")),
        };
    }

    // Owns the directory on disk and deletes it with its contents on destruction. It also keeps
    // this class from being copied, so two objects never share a folder.
    QTemporaryDir m_dir;
    Tessaly::ActiveConfiguration m_configuration;
};
