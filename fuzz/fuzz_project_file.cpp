// One project file as the settings window and the five table windows load it, check
// it on OK and write it back. The first byte chooses the file; a table that lays out
// its columns by device type gets a second file, ParGen.xml, after a marker line.
#include "FuzzFolder.h"
#include "support/EnglishStrings.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/settings/CommunicationSettings.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/AccessTableDescription.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/EmergencyTable.h"
#include "tessaly/tables/NodeGuardTable.h"
#include "tessaly/tables/ReceivePdoTable.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <array>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder folder;
    const Tessaly::StringTable &strings = englishStrings();
    if (size == 0)
        return 0;

    Tessaly::ActiveConfiguration configuration;
    configuration.setProjectFolder(folder.path());
    const QList<QByteArrayView> files = splitFiles(QByteArrayView(data + 1, qsizetype(size - 1)));
    const int choice = data[0] % 6;
    if (choice == 0) {
        folder.put(QStringLiteral("ParGen.xml"), files.first());
        const Tessaly::ProjectXmlDocument document = Tessaly::ProjectXmlDocument::load(configuration.parGenFile());
        const Tessaly::CommunicationSettings settings = Tessaly::CommunicationSettings::fromDocument(document);
        (void)settings.validate(strings);
        QString error;
        settings.save(folder.filePath(QStringLiteral("written.xml")), &error);
        return 0;
    }

    static const std::array tables = {&Tessaly::clientSdoTable, &Tessaly::receivePdoTable, &Tessaly::transmitPdoTable,
                                      &Tessaly::emergencyTable, &Tessaly::nodeGuardTable};
    const Tessaly::AccessTableDescription &description = tables[size_t(choice - 1)]();
    const QString path = (configuration.*description.file)();
    folder.put(QFileInfo(path).fileName(), files.first());
    folder.put(QStringLiteral("ParGen.xml"), files.size() > 1 ? files.at(1) : QByteArrayView());
    Tessaly::AccessTable table(description);
    const Tessaly::AccessTable::FillResult filled = table.fill(path, configuration.parGenFile());
    if (filled.error.isEmpty()) {
        (void)table.check(strings);
        (void)table.toXml();
    }
    return 0;
}
