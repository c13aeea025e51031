#pragma once

#include "tessaly/common/FileSetWriter.h"
#include "tessaly/project/ProjectFile.h"
#include "tessaly/recovery/RecoveryNote.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace Tessaly {

// The project files made back from a configuration's device images, in memory:
// each as its dialog writes it, with the notes on what the images did not carry.
struct RecoveredConfiguration
{
    // Why nothing was made: the image is damaged or is none. Empty when recovered.
    QString refusal;
    int deviceType = 0;
    // By file; an empty entry is a file the images hold nothing for (ParGen.xml of
    // an image compiled without communication settings).
    std::array<QByteArray, ProjectFileCount> files;
    QList<RecoveryNote> notes;

    bool refused() const { return !refusal.isEmpty(); }
    // Whether compiling the files gives back the images byte for byte: no warning.
    bool isExact() const;
    // The files under folder, to be written as one set.
    QList<OutputFile> outputFiles(const QString &folder) const;
    // Creates folder with its bin folder and writes the files into it as one set.
    // A folder (or anything else) already at that path is never written into: false,
    // with *error saying so; on a failure later on the new folders are removed again.
    bool writeNewFolder(const QString &folder, QString *error) const;
};

} // namespace Tessaly
