#pragma once

#include <QColor>
#include <QString>

namespace Quillup::Ui {

// The text and colour of one of the three status labels for a step's code.
struct StepStatus
{
    QString text;
    QColor colour;

    static StepStatus ofInit(int code);
    static StepStatus ofFirmware(int code);
    static StepStatus ofProject(int code);
};

} // namespace Quillup::Ui
