// Tessaly.xml, the program settings read at start-up.
#include "FuzzFolder.h"
#include "tessaly/common/SettingsFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so one folder serves the runs of a process and each input overwrites the last.
    static const FuzzFolder folder;
    const QString path = folder.filePath(QStringLiteral("Tessaly.xml"));
    folder.put(QStringLiteral("Tessaly.xml"), QByteArrayView(data, qsizetype(size)));
    const Tessaly::ProgramSettings settings = Tessaly::SettingsFile::read(path);
    // toXml gets what read produced, so one input exercises both parsing and writing.
    QString error;
    (void)Tessaly::SettingsFile::toXml(settings, &error);
    return 0;
}
