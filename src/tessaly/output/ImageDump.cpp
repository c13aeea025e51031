/*
 * Turns the bytes of a device image into a text listing of its fields and of what contradicts the
 * layout. listFile reads the file, recognise picks the kind from its name or content, and listing
 * runs the matching walk of an ImageDump, which collects its lines in m_lines. A contradiction
 * clears m_consistent, and the walk goes on as long as the rest can still be placed. Fields beyond
 * the end of a short file are listed as such instead of being read.
 */
#include "tessaly/output/ImageDump.h"

#include "tessaly/common/OutsideFile.h"
#include "tessaly/output/BankBinSections.h"
#include "tessaly/output/ImageLayout.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace Tessaly {

namespace {

// The column names are padded to, counted from the start of the line, so that the values line up
// whatever the indent.
constexpr int NameWidth = 40;

QString hexText(quint32 value, int digits)
{
    // Upper case is applied before the prefix is added, so the x stays small: 31 with 4 digits
    // gives 0x001F. A number with more digits is not cut.
    return u"0x" + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

QString indentText(int indent)
{
    return QString(indent, u' ');
}

// Judges by content alone. Beyond a valid header, the last section must be empty or exactly as
// long as the settings, which rules out many files that merely begin with plausible offsets.
bool looksLikeBankBin(const QByteArray &bytes)
{
    using namespace BankBinLayout;
    const std::optional<SectionBounds> bounds = sectionBounds(bytes);
    if (!bounds)
        return false;
    const int settingsLength = (*bounds)[SectionCount] - (*bounds)[CommunicationSettings];
    return settingsLength == 0 || settingsLength == Settings::Size;
}

} // namespace

ImageDump::ImageDump(const QByteArray &bytes)
    : m_bytes(bytes)
{
}

// A known name decides whatever the content, so a damaged image under its usual name is still
// listed together with its problems. Content counts for other names, and folder and letter case do
// not matter.
ImageDump::Kind ImageDump::recognise(const QString &fileName, const QByteArray &bytes)
{
    const QString name = QFileInfo(fileName).fileName();
    if (name.compare(BankBinLayout::FileName, Qt::CaseInsensitive) == 0)
        return Kind::BankBin;
    if (name.compare(Esp32Layout::Bank1FileName, Qt::CaseInsensitive) == 0)
        return Kind::Bank1;
    if (name.compare(Esp32Layout::Bank2FileName, Qt::CaseInsensitive) == 0)
        return Kind::Bank2;
    // The header is tried before the sizes because a packed image has no fixed length: one of
    // exactly 2048 bytes would otherwise be taken for the ESP32 configuration block.
    if (looksLikeBankBin(bytes))
        return Kind::BankBin;
    if (bytes.size() == Esp32Layout::ConfigBlockSize)
        return Kind::Bank1;
    if (bytes.size() == Esp32Layout::TablesSize)
        return Kind::Bank2;
    return Kind::Unknown;
}

// The kind is taken as given and not checked against the bytes. configBlock is used for the ESP32
// tables alone, and consistent may be null. An unknown kind gives just a title and counts as
// inconsistent.
QString ImageDump::listing(Kind kind, const QString &fileName, const QByteArray &bytes,
                           const std::optional<QByteArray> &configBlock, bool *consistent)
{
    ImageDump dump(bytes);
    const QString name = QFileInfo(fileName).fileName();
    switch (kind) {
    case Kind::BankBin:
        dump.title(QStringLiteral("%1: packed configuration image (device without Ethernet port), %2 bytes")
                       .arg(name)
                       .arg(bytes.size()));
        dump.listBankBin();
        break;
    case Kind::Bank1:
        dump.title(QStringLiteral("%1: ESP32 configuration block, %2 bytes").arg(name).arg(bytes.size()));
        dump.listBank1();
        break;
    case Kind::Bank2:
        dump.title(QStringLiteral("%1: ESP32 tables, %2 bytes").arg(name).arg(bytes.size()));
        dump.listBank2(configBlock);
        break;
    case Kind::Unknown:
        dump.title(QStringLiteral("%1: not a device image (%2 bytes)").arg(name).arg(bytes.size()));
        dump.m_consistent = false;
        break;
    }
    if (consistent)
        *consistent = dump.m_consistent;
    return dump.m_lines.join(u'\n') + u'\n';
}

// Returns nothing when the file cannot be read or is of no known kind; consistent is then left as
// it was. An image with problems still gives a listing, so a caller has to look at consistent to
// learn of them.
std::optional<QString> ImageDump::listFile(const QString &path, QString *error, bool *consistent)
{
    // Serves both the image and the block beside it; a null readError drops the reason for a
    // failure.
    const auto read = [](const QString &filePath, QString *readError) -> std::optional<QByteArray> {
        const OutsideFile file = OutsideFile::read(filePath, OutsideFile::DeviceImageSizeLimit);
        if (file.status() != OutsideFile::Status::Read) {
            if (readError) {
                const QString reason = file.status() == OutsideFile::Status::Missing
                    ? QStringLiteral("No such file or directory")
                    : file.reason();
                *readError = QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(filePath), reason);
            }
            return std::nullopt;
        }
        return file.bytes();
    };

    const std::optional<QByteArray> bytes = read(path, error);
    if (!bytes)
        return std::nullopt;
    const Kind kind = recognise(path, *bytes);
    if (kind == Kind::Unknown) {
        *error = QStringLiteral("%1 is not a device image (%2, %3 or %4)")
                     .arg(QDir::toNativeSeparators(path), BankBinLayout::FileName.toString(),
                          Esp32Layout::Bank1FileName.toString(), Esp32Layout::Bank2FileName.toString());
        return std::nullopt;
    }
    // The entry counts of the tables stand in the configuration block, which is looked for under
    // its usual name in the same folder. When it is absent or unreadable, configBlock stays empty
    // and listBank2 works out the entries from the tables themselves.
    std::optional<QByteArray> configBlock;
    if (kind == Kind::Bank2) {
        const QString bank1 = QFileInfo(path).dir().filePath(Esp32Layout::Bank1FileName.toString());
        if (QFileInfo::exists(bank1))
            configBlock = read(bank1, nullptr);
    }
    return listing(kind, path, *bytes, configBlock, consistent);
}

void ImageDump::listBankBin()
{
    using namespace BankBinLayout;
    if (m_bytes.size() < HeaderSize) {
        problem(QStringLiteral("The file is shorter than its %1-byte header.").arg(HeaderSize), 0);
        return;
    }

    title(QStringLiteral("Header: where each section starts"));
    // The offsets are listed before they are judged, so that the wrong one can be found in the
    // listing of an invalid header.
    for (int section = 0; section < SectionCount; ++section)
        field(headerField(section), 2);
    const std::optional<SectionBounds> bounds = sectionBounds(m_bytes);
    if (!bounds) {
        problem(QStringLiteral("The header is not valid: the first section must start at %1 and every section at or "
                               "after the one before, inside the file.")
                    .arg(HeaderSize),
                0);
        return;
    }

    const SectionBounds &starts = *bounds;
    // One count for each section before the settings, in section order: listBankBinSettings looks
    // them up by section number, so a call below that is moved or left out would compare counts
    // with the wrong section.
    QList<int> recordsFound;
    const auto length = [&starts](int section) { return starts[section + 1] - starts[section]; };
    const auto listSection = [&](int section, const QString &unit) {
        title(QStringLiteral("%1 section: at %2, %3 bytes%4")
                  .arg(SectionNames[section].toString())
                  .arg(starts[section])
                  .arg(length(section))
                  .arg(unit));
    };
    const auto listRecords = [&](const RecordLayout &layout) {
        listSection(layout.section, QStringLiteral(", %1 bytes a record").arg(layout.size));
        recordsFound.append(
            listFixedRecords(starts[layout.section], length(layout.section), layout.size, layout.fields));
    };

    listRecords(SdoRecord);
    listSection(Emergency, {});
    recordsFound.append(listEmergencyRecords(emergencyRecords(m_bytes, starts)));
    listSection(RegisterWords, QStringLiteral(", %1 bytes an entry").arg(RegisterWord::Size));
    recordsFound.append(listRegisterWords(starts[RegisterWords], length(RegisterWords)));
    listRecords(ReceivePdoRecord);
    listRecords(ReceivePdoMappingRecord);
    listRecords(TransmitPdoRecord);
    listRecords(NodeGuardingRecord);
    listSection(CommunicationSettings, {});
    listBankBinSettings(starts[CommunicationSettings], length(CommunicationSettings), recordsFound);
}

// Returns the number of whole records, which is later compared with the stored count. With records
// of 8 bytes, a section of 26 gives 3 records, and the 2 bytes left over are reported as a
// problem.
int ImageDump::listFixedRecords(int base, int length, int recordSize, std::span<const ImageField> fields)
{
    const int count = length / recordSize;
    for (int record = 0; record < count; ++record) {
        note(QStringLiteral("record %1").arg(record));
        for (const ImageField &recordField : fields)
            field(recordField.at(base + record * recordSize), 4);
    }
    if (length % recordSize != 0)
        problem(QStringLiteral("%1 bytes at the end do not make a whole record.").arg(length % recordSize));
    return count;
}

// Lists the whole records of the walk and then says why it ended early, if it did. A cut record is
// not part of the returned count.
int ImageDump::listEmergencyRecords(const BankBinLayout::EmergencyRecords &walk)
{
    using namespace BankBinLayout::EmergencyRecord;
    using Cut = BankBinLayout::EmergencyRecords::Cut;
    const int count = int(walk.records.size());
    for (int record = 0; record < count; ++record) {
        const BankBinLayout::EmergencyRecordPlace &place = walk.records[record];
        note(QStringLiteral("record %1").arg(record));
        for (const ImageField &head : {Cob, ErrorCode, ErrorRegister, WordCount})
            field(head.at(place.at), 4);
        for (int word = 0; word < place.words; ++word) {
            note(QStringLiteral("word %1").arg(word), 4);
            field(WordIndex.at(place.wordAt(word)), 6, QStringLiteral("entry of the register word list"));
            field(WordBytes.at(place.wordAt(word)), 6,
                  QStringLiteral("high nibble: byte of the high part, low nibble: of the low part"));
        }
    }
    switch (walk.cut) {
    case Cut::None:
        break;
    case Cut::Head:
        problem(QStringLiteral("%1 bytes at the end do not make a whole record.").arg(walk.bytesLeft));
        break;
    // Records are numbered from 0, so the number of whole ones is also the number of the cut one:
    // after records 0 and 1 the message speaks of record 2.
    case Cut::Words:
        problem(QStringLiteral("record %1 announces %2 words but the section ends before them.")
                    .arg(count)
                    .arg(walk.announcedWords));
        break;
    }
    return count;
}

// The entry numbers printed here are the ones the words of the emergency records refer to. An
// unmapped byte is a normal state and gets a remark, not a problem.
int ImageDump::listRegisterWords(int base, int length)
{
    using namespace BankBinLayout::RegisterWord;
    const int count = length / Size;
    for (int entry = 0; entry < count; ++entry) {
        const int at = base + entry * Size;
        note(QStringLiteral("entry %1").arg(entry));
        field(Register.at(at), 4);
        for (const ImageField &byteField : {HighByte, LowByte}) {
            const bool mapped = fieldValue(m_bytes.constData(), byteField.at(at)) != Unmapped;
            field(byteField.at(at), 4, mapped ? QString() : QStringLiteral("not mapped"));
        }
    }
    if (length % Size != 0)
        problem(QStringLiteral("%1 bytes at the end do not make a whole entry.").arg(length % Size));
    return count;
}

// An empty section is valid and leaves the image consistent; any other length than that of the
// settings is a problem, and nothing is listed because the fields could not be placed.
void ImageDump::listBankBinSettings(int base, int length, const QList<int> &recordsFound)
{
    using namespace BankBinLayout;
    if (length == 0) {
        note(QStringLiteral("empty: the configuration had no communication settings"));
        return;
    }
    if (length != Settings::Size) {
        problem(QStringLiteral("expected %1 bytes").arg(Settings::Size));
        return;
    }
    for (const ImageField &setting : Settings::ValueFields)
        field(setting.at(base), 4);
    for (int section = 0; section < SectionCount - 1; ++section) {
        const ImageField count = Settings::countField(section);
        const quint32 stored = fieldValue(m_bytes.constData(), count.at(base));
        // Compares the stored count with the whole records found. The flag is cleared here because
        // field() does not touch it: 5 stored against 4 found gives the remark that the section
        // holds 4.
        const bool matches = stored == quint32(recordsFound.value(section));
        m_consistent = m_consistent && matches;
        field(count.at(base), 4,
              matches ? QString() : QStringLiteral("the section holds %1").arg(recordsFound.value(section)),
              u"count of " + SectionNames[section]);
    }
    field(Settings::SyncEnable.at(base), 4);
    field(Settings::SyncTime.at(base), 4);
}

void ImageDump::listBank1()
{
    using namespace Esp32Layout;
    // A wrong length does not end the listing: the fields that still lie inside the file are shown
    // with their values.
    if (m_bytes.size() != ConfigBlockSize)
        problem(QStringLiteral("The block should be %1 bytes long.").arg(ConfigBlockSize), 0);

    // The named fields and the slot table, in offset order.
    QList<std::pair<ImageField, QString>> fields;
    for (const ImageField &blockField : Block::Fields)
        fields.append({blockField, QString()});
    for (int slot = 0; slot < int(Slots.size()); ++slot) {
        const QString table = QStringLiteral("slot %1 (%2)").arg(slot).arg(Slots[slot].name.toString());
        fields.append({Block::slotCountField(slot), table});
        fields.append({Block::slotAddressField(slot), table});
    }
    // The slot fields were appended after the named ones; sorting by offset mixes them into file
    // order.
    std::sort(fields.begin(), fields.end(),
              [](const auto &a, const auto &b) { return a.first.offset < b.first.offset; });

    // Marks the bytes that belong to a listed field. The fields must lie within ConfigBlockSize,
    // since the fill below does not check it.
    std::vector<bool> named(ConfigBlockSize, false);
    for (const auto &[blockField, table] : fields) {
        QString remark = table;
        // The checksum is the plain 32-bit sum of the bytes before it. They are read as unsigned
        // char because plain char may be signed, and 0xFF would then add -1 instead of 255. If the
        // file ends before the field does, there is nothing to compare.
        if (blockField.offset == Block::Checksum.offset && blockField.end() <= m_bytes.size()) {
            const auto *bytes = reinterpret_cast<const unsigned char *>(m_bytes.constData());
            const quint32 sum = std::accumulate(bytes, bytes + Block::Checksum.offset, quint32(0));
            const bool verified = sum == fieldValue(m_bytes.constData(), blockField);
            m_consistent = m_consistent && verified;
            remark = verified ? QStringLiteral("verified")
                              : QStringLiteral("WRONG: the bytes sum to %1 (%2)").arg(sum).arg(hexText(sum, 8));
        }
        field(blockField, 2, remark, hexText(blockField.offset, 3) + u' ' + blockField.name);
        std::fill_n(named.begin() + blockField.offset, blockField.width, true);
    }

    // Bytes outside the listed fields must be zero. The loop also stops at the end of a short
    // file, and bytes past the block's size are not looked at.
    for (int offset = 0; offset < std::min<int>(ConfigBlockSize, int(m_bytes.size())); ++offset) {
        if (!named[offset] && m_bytes.at(offset) != 0)
            problem(QStringLiteral("unexpected byte %1 at %2")
                        .arg(hexText(quint8(m_bytes.at(offset)), 2), hexText(offset, 3)));
    }
}

void ImageDump::listBank2(const std::optional<QByteArray> &configBlock)
{
    using namespace Esp32Layout;
    if (m_bytes.size() != TablesSize)
        problem(QStringLiteral("The tables should be %1 bytes long.").arg(TablesSize), 0);
    // A block of another size is treated like none, because the counts are read at fixed offsets
    // in it.
    const bool countsKnown = configBlock && configBlock->size() == ConfigBlockSize;
    note(countsKnown ? QStringLiteral("Entry counts from %1.").arg(Bank1FileName.toString())
                     : QStringLiteral("Without %1 the entries up to the last one that is not all zero are listed.")
                           .arg(Bank1FileName.toString()),
         0);

    for (int slot = 0; slot < int(Slots.size()); ++slot) {
        const TableSlot &table = Slots[slot];
        if (table.isReserved())
            continue;
        // The whole entries the file has room for from the table's start: with the table at 100
        // and entries of 12 bytes, a file of 130 bytes has 2. A file that ends before the table
        // gives zero or less, which becomes 0.
        const int available
            = std::clamp<int>((int(m_bytes.size()) - table.fileOffset()) / table.entrySize, 0, table.capacity);
        int entries = 0;
        if (countsKnown) {
            const quint32 count = fieldValue(configBlock->constData(), Block::slotCountField(slot));
            // The minimum is taken unsigned, before the cast, so a huge stored count cannot turn
            // negative. The listing stops at what the file holds, while the problem below is
            // measured against the table's capacity.
            entries = int(std::min<quint32>(count, quint32(available)));
            if (count > quint32(table.capacity))
                problem(QStringLiteral("%1 counts %2 entries in the %3 table, which holds %4.")
                            .arg(Bank1FileName.toString())
                            .arg(count)
                            .arg(table.name.toString())
                            .arg(table.capacity),
                        0);
        } else {
            // Finds the last entry with a byte that is not zero. Empty entries before it are
            // listed too: with entries 0 and 3 filled, 4 are listed. Zero entries at the end
            // cannot be told from unused ones and are left out.
            for (int index = 0; index < available; ++index) {
                const auto begin = m_bytes.cbegin() + table.fileOffset() + index * table.entrySize;
                if (std::any_of(begin, begin + table.entrySize, [](char byte) { return byte != 0; }))
                    entries = index + 1;
            }
        }
        title(QStringLiteral("%1 table: at %2 (flash %3), %4 entries of %5 bytes, %6 listed")
                  .arg(table.name.toString(), hexText(table.fileOffset(), 4), hexText(table.flashAddress, 6))
                  .arg(table.capacity)
                  .arg(table.entrySize)
                  .arg(entries));
        for (int index = 0; index < entries; ++index) {
            note(QStringLiteral("entry %1").arg(index));
            for (const ImageField &entryField : table.fields)
                field(entryField.at(table.fileOffset() + index * table.entrySize), 4);
        }
    }
}

// Sets a blank line before each title but the first line of the listing.
void ImageDump::title(const QString &text)
{
    if (!m_lines.isEmpty())
        m_lines.append(QString());
    m_lines.append(text);
}

QString ImageDump::value(const ImageField &field) const
{
    // This has to come before fieldValue, which gets a bare pointer and cannot know where the file
    // ends.
    if (field.end() > m_bytes.size())
        return QStringLiteral("(beyond the end of the file)");
    const quint32 number = fieldValue(m_bytes.constData(), field);
    // Two hex digits for each byte of the field: 31 in a field of 2 bytes reads 31 (0x001F).
    return QString::number(number) + u" (" + hexText(number, 2 * field.width) + u')';
}

// A label that is not empty replaces the field's own name. At indent 4 the name is padded to 36
// characters; a longer one is kept whole and pushes its value to the right.
void ImageDump::field(const ImageField &field, int indent, const QString &remark, const QString &label)
{
    const QString name = label.isEmpty() ? field.name.toString() : label;
    QString text = indentText(indent) + name.leftJustified(NameWidth - indent) + u' ' + value(field);
    if (!remark.isEmpty())
        text += u"  " + remark;
    m_lines.append(text);
}

void ImageDump::note(const QString &text, int indent)
{
    m_lines.append(indentText(indent) + text);
}

// Writes the text like a note and marks the image inconsistent. It does not end the listing, so a
// caller that cannot go on has to return by itself.
void ImageDump::problem(const QString &text, int indent)
{
    note(text, indent);
    m_consistent = false;
}

} // namespace Tessaly
