// One mapping file and its table as a mapping editor loads them, shows its lists and
// writes them back, and as `check` reports on them. The first byte chooses the editor
// (receive PDO, transmit PDO, emergency); the mapping file comes first, the table
// file after a marker line.
#include "FuzzFolder.h"
#include "support/EnglishStrings.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/mapping/EmergencyMapping.h"
#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingFileCheck.h"
#include "tessaly/mapping/MappingModel.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/mapping/TransmitPdoMapping.h"
#include "tessaly/project/ActiveConfiguration.h"

#include <QFileInfo>

#include <array>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder folder;
    const Tessaly::StringTable &strings = englishStrings();
    if (size == 0)
        return 0;

    static const std::array editors
        = {&Tessaly::receivePdoMapping, &Tessaly::transmitPdoMapping, &Tessaly::emergencyMapping};
    const Tessaly::MappingDescription &description = editors[data[0] % editors.size()]();
    Tessaly::ActiveConfiguration configuration;
    configuration.setProjectFolder(folder.path());
    const QString mappingPath = (configuration.*description.mappingFile)();
    const QString tablePath = (configuration.*description.tableFile)();
    const QList<QByteArrayView> files = splitFiles(QByteArrayView(data + 1, qsizetype(size - 1)));
    folder.put(QFileInfo(mappingPath).fileName(), files.first());
    folder.put(QFileInfo(tablePath).fileName(), files.size() > 1 ? files.at(1) : QByteArrayView());

    (void)Tessaly::checkMappingFile(description, Tessaly::ProjectXmlDocument::load(mappingPath),
                                    Tessaly::ProjectXmlDocument::load(tablePath), strings);
    Tessaly::MappingModel model(description);
    if (!model.load(tablePath, mappingPath).isEmpty())
        return 0;
    (void)model.frameItems();
    for (int frame = 0; frame < model.frameCount(); ++frame) {
        (void)model.registerItems(frame, strings);
        (void)model.byteItems(frame, strings);
    }
    (void)model.toXml();
    return 0;
}
