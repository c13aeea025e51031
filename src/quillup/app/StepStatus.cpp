/*
 * Translates numeric step codes into the text and colour of a status label. The firmware and
 * project mappings handle their own codes first and leave the rest to ofTransfer, while the init
 * step has a separate numbering. A code that no mapping knows becomes a grey "Error", which its
 * colour sets apart from the red one of code 5.
 */
#include "quillup/app/StepStatus.h"

namespace Quillup::Ui {

namespace {

const QColor Black(0x00, 0x00, 0x00);
const QColor Lime(0x00, 0xFF, 0x00);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Grey(0x80, 0x80, 0x80);
const QColor Green(0x00, 0x80, 0x00);
const QColor Blue(0x00, 0x00, 0xFF);

StepStatus unknown()
{
    return {QStringLiteral("Error"), Grey};
}

// Codes 0 to 6 read the same for the firmware and the configuration.
StepStatus ofTransfer(int code)
{
    switch (code) {
    case 0:
        return {QStringLiteral("Not Used"), Grey};
    case 1:
        return {QStringLiteral("Waiting..."), Black};
    case 2:
        return {QStringLiteral("OK"), Lime};
    case 3:
        return {QStringLiteral("Write in Progress..."), Green};
    case 4:
        return {QStringLiteral("Read in Progress..."), Blue};
    case 5:
        return {QStringLiteral("Error"), Red};
    case 6:
        return {QStringLiteral("Error After Read"), Red};
    default:
        return unknown();
    }
}

} // namespace

// Not interchangeable with the transfer codes: 1 is "OK" here but "Waiting..." in ofTransfer.
StepStatus StepStatus::ofInit(int code)
{
    switch (code) {
    case 0:
        return {QStringLiteral("Waiting..."), Black};
    case 1:
        return {QStringLiteral("OK"), Lime};
    case 2:
        return {QStringLiteral("Device Not Found"), Red};
    case 3:
        return {QStringLiteral("PROTECTION"), Red};
    default:
        return unknown();
    }
}

// Protection is 8 here but 9 in ofProject; either number given to the other mapping falls through
// ofTransfer to unknown().
StepStatus StepStatus::ofFirmware(int code)
{
    switch (code) {
    case 7:
        return {QStringLiteral("File Firmware not found"), Red};
    case 8:
        return {QStringLiteral("PROTECTION"), Red};
    default:
        return ofTransfer(code);
    }
}

StepStatus StepStatus::ofProject(int code)
{
    switch (code) {
    case 7:
        return {QStringLiteral("File Project not found"), Red};
    case 9:
        return {QStringLiteral("PROTECTION"), Red};
    default:
        return ofTransfer(code);
    }
}

} // namespace Quillup::Ui
