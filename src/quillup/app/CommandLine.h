#pragma once

#include "quillup/sequence/UpdateRequest.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace Quillup::Ui {

// What the configurator asks of the updater: the port, the four operations and
// the two files.
struct CommandLine
{
    bool hasArguments = false;
    QString portName;
    bool writeFirmware = false;
    bool readFirmware = false; // only together with writeFirmware
    bool writeConfiguration = false;
    bool readConfiguration = false; // only together with writeConfiguration
    QString firmwareFile;
    // Ends with a path separator; the image and its read-back file are named by appending.
    QString imageFolder;

    QString imageFile() const { return imageFolder + QLatin1String("bank.bin"); }
    Sequence::UpdateRequest request() const
    {
        return {portName,          writeFirmware, readFirmware, writeConfiguration,
                readConfiguration, firmwareFile,  imageFile(),  {}};
    }

    // arguments: port, FW, FR, PW, PR, firmware file, image folder (missing ones
    // are empty). The tokens are compared without regard to case; any other text
    // means no.
    static CommandLine parse(const QStringList &arguments);

    // Splits a command line at blanks; a double-quoted stretch belongs to one
    // argument and loses its quotes. There are no escape characters, so a folder
    // written "C:\Q\bin\" keeps its final backslash.
    static QStringList split(QStringView text);

    // The arguments this process was started with, after its own name.
    static CommandLine ofThisProcess();

    // "--help" or "-h" as the only argument: print Usage and end, without a window.
    static bool asksForHelp(int argc, const char *const argv[]);
    // "--version" as the only argument: print "Quillup 1.101" and end, without a window.
    static bool asksForVersion(int argc, const char *const argv[]);
    static constexpr char Usage[]
        = "usage: quillup PORT FW|- FR|- PW|- PR|- FIRMWARE IMAGE_FOLDER/\n"
          "Updates the SW40917 gateway over the serial port PORT: FW writes the firmware file\n"
          "FIRMWARE, FR reads it back and compares it; PW writes IMAGE_FOLDER/bank.bin, PR reads\n"
          "it back and compares it. Any other word leaves the step out. The window shows the\n"
          "steps INIT, FIRMWARE and PROJECT; each change is also printed on standard error.\n"
          "Without arguments the window opens without function. quillup --version prints its\n"
          "version. See quillup(1).\n";
};

} // namespace Quillup::Ui
