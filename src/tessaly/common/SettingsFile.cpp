/*
 * Converts ProgramSettings to and from an XML file of named groups holding named items. Reading
 * collects the item texts into a two-level hash with readItems, then picks and checks each value;
 * whatever is missing or out of range falls back to a default, and the caller gets no error.
 * Writing builds the whole text in memory with toXml and touches the file only if that succeeded.
 * The item names are spelled out separately in read and toXml, so a change to one needs the same
 * change in the other.
 */
#include "tessaly/common/SettingsFile.h"

#include "tessaly/common/AtomicWrite.h"
#include "tessaly/common/OutsideFile.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Tessaly {

namespace {

// Only written: readItems accepts a root element of any name.
const QString RootName = QStringLiteral("Conf_Settings");
const QString LastProject = QStringLiteral("lastproj");
const QString LastIpAddress = QStringLiteral("lastipadd");
const QString LastLanguage = QStringLiteral("lastlang");
// Holds the two table options as well as the internet flags; the flag lookup in read searches no
// other group.
const QString LastInternet = QStringLiteral("lastinternet");
// Written only once a window size is known, so older files read the same.
const QString LastWindows = QStringLiteral("lastwindows");
const QString LastEdsImport = QStringLiteral("lasteds");

// The text of every item (grand-child of the root) that a lookup by name would
// find: the first group of each name, and in it the first item of each name. An
// item's text is all the character data inside it, nested elements included,
// with blanks kept exactly.
using ItemTexts = QHash<QString, QHash<QString, QString>>;

// Tracks the element depth: 1 is the root, 2 a group, 3 an item. Returns false when the text is
// not well-formed, and items may then be partly filled.
bool readItems(const QByteArray &bytes, ItemTexts &items)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    bool inFirstGroup = false;
    QHash<QString, QString> *group = nullptr;
    QString *item = nullptr;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 2) {
                const QString name = reader.name().toString();
                inFirstGroup = !items.contains(name);
                // The pointer into the hash stays valid because items gains entries only here,
                // where group is set anew. A second group of the same name gets null, and its
                // items are skipped.
                group = inFirstGroup ? &items[name] : nullptr;
            } else if (depth == 3 && inFirstGroup) {
                const QString name = reader.name().toString();
                // Looking the name up inserts an empty text, so an empty first item still counts
                // and a later duplicate cannot replace it.
                item = group->contains(name) ? nullptr : &(*group)[name];
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 3)
                item = nullptr;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // The depth test leaves out the indentation between groups and items, which also
            // arrives as characters.
            if (depth >= 3 && item)
                item->append(reader.text());
            break;
        default:
            break;
        }
    }
    return !reader.hasError();
}

} // namespace

ProgramSettings SettingsFile::read(const QString &path)
{
    ProgramSettings settings;
    // A settings file that cannot be read counts as missing, as one that is not
    // well-formed does.
    const OutsideFile file = OutsideFile::read(path, OutsideFile::ProjectFileSizeLimit);
    if (file.status() != OutsideFile::Status::Read)
        return settings;

    ItemTexts items;
    // Items gathered before a syntax error are dropped too, so the result is never a mix of stored
    // values and defaults from a broken file.
    if (!readItems(file.bytes(), items))
        return settings;

    // The fallback serves only for an absent group or item; an item that is present but empty
    // gives an empty text.
    const auto value = [&items](const QString &group, const QString &item, const QString &fallback) {
        const auto foundGroup = items.constFind(group);
        if (foundGroup == items.constEnd())
            return fallback;
        return foundGroup->value(item, fallback);
    };
    // Only the exact text "1" switches an option on; "true", " 1" or a missing item reads as off.
    const auto flag = [&value](const QString &item) { return value(LastInternet, item, QString()) == u"1"; };

    // The fallbacks here are the defaults that ProgramSettings gave these fields, still unchanged
    // at this point.
    settings.projectname = value(LastProject, QStringLiteral("projectname"), settings.projectname);
    settings.ipaddress = value(LastIpAddress, QStringLiteral("ipaddress"), settings.ipaddress);
    settings.language = value(LastLanguage, QStringLiteral("language"), settings.language);
    settings.enable_internet = flag(QStringLiteral("enable_internet"));
    settings.enable_update = flag(QStringLiteral("enable_update"));
    settings.enable_jump_field_tables = flag(QStringLiteral("enable_jump_field_tables"));
    settings.Double_Click_Auto_Size = flag(QStringLiteral("Double_Click_Auto_Size"));
    const auto size = [&value](const QString &item) {
        bool ok = false;
        const int number = value(LastWindows, item, QString()).toInt(&ok);
        return ok && number > 0 ? number : 0;
    };
    settings.tryWindowWidth = size(QStringLiteral("trywidth"));
    settings.tryWindowHeight = size(QStringLiteral("tryheight"));
    settings.edsWindowWidth = size(QStringLiteral("edswidth"));
    settings.edsWindowHeight = size(QStringLiteral("edsheight"));
    // A text that is no number or lies outside the range gives 0, not the nearest limit: a node of
    // 128 reads as 0, which toXml takes as a dialog not yet used.
    const auto number = [&value](const QString &item, int lowest, int highest) {
        bool ok = false;
        const int read = value(LastEdsImport, item, QString()).toInt(&ok);
        return ok && read >= lowest && read <= highest ? read : 0;
    };
    settings.edsFile = value(LastEdsImport, QStringLiteral("file"), QString());
    settings.edsNode = number(QStringLiteral("node"), 1, 127);
    settings.edsStartRegister = number(QStringLiteral("start"), 0, 65535);
    settings.edsLowWordFirst = value(LastEdsImport, QStringLiteral("wordorder"), QString()) == u"low-first";
    return settings;
}

// Returns the file's text, or empty bytes on failure. A success is never empty, since the root
// element is always written, and write relies on that.
QByteArray SettingsFile::toXml(const ProgramSettings &settings, QString *error)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };

    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartElement(RootName);
    writer.writeStartElement(LastProject);
    writer.writeTextElement(QStringLiteral("projectname"), settings.projectname);
    writer.writeEndElement();
    writer.writeStartElement(LastIpAddress);
    writer.writeTextElement(QStringLiteral("ipaddress"), settings.ipaddress);
    writer.writeEndElement();
    writer.writeStartElement(LastLanguage);
    writer.writeTextElement(QStringLiteral("language"), settings.language);
    writer.writeEndElement();
    writer.writeStartElement(LastInternet);
    writer.writeTextElement(QStringLiteral("enable_internet"), flag(settings.enable_internet));
    writer.writeTextElement(QStringLiteral("enable_update"), flag(settings.enable_update));
    writer.writeTextElement(QStringLiteral("enable_jump_field_tables"), flag(settings.enable_jump_field_tables));
    writer.writeTextElement(QStringLiteral("Double_Click_Auto_Size"), flag(settings.Double_Click_Auto_Size));
    writer.writeEndElement();
    // A size is stored only as a complete pair; a width of 800 with a height of 0 writes neither.
    const bool trySize = settings.tryWindowWidth > 0 && settings.tryWindowHeight > 0;
    const bool edsSize = settings.edsWindowWidth > 0 && settings.edsWindowHeight > 0;
    if (trySize || edsSize) {
        writer.writeStartElement(LastWindows);
        if (trySize) {
            writer.writeTextElement(QStringLiteral("trywidth"), QString::number(settings.tryWindowWidth));
            writer.writeTextElement(QStringLiteral("tryheight"), QString::number(settings.tryWindowHeight));
        }
        if (edsSize) {
            writer.writeTextElement(QStringLiteral("edswidth"), QString::number(settings.edsWindowWidth));
            writer.writeTextElement(QStringLiteral("edsheight"), QString::number(settings.edsWindowHeight));
        }
        writer.writeEndElement();
    }
    // Written once the dialog was used.
    if (settings.edsNode > 0) {
        writer.writeStartElement(LastEdsImport);
        writer.writeTextElement(QStringLiteral("file"), settings.edsFile);
        writer.writeTextElement(QStringLiteral("node"), QString::number(settings.edsNode));
        writer.writeTextElement(QStringLiteral("start"), QString::number(settings.edsStartRegister));
        writer.writeTextElement(QStringLiteral("wordorder"),
                                settings.edsLowWordFirst ? QStringLiteral("low-first") : QStringLiteral("high-first"));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();

    // The writer drops characters that XML cannot hold (control characters in a
    // name, say); a file that would not give the values back is not written.
    if (writer.hasError()) {
        if (error)
            *error = QStringLiteral("a value holds a character that XML cannot store");
        return {};
    }
    return bytes;
}

bool SettingsFile::write(const QString &path, const ProgramSettings &settings, QString *error)
{
    QString cause;
    const QByteArray bytes = toXml(settings, &cause);
    // Leaving here keeps the existing file as it was; the path is added to the cause because toXml
    // does not know it.
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), cause);
        return false;
    }
    return writeFileAtomically(path, bytes, error);
}

} // namespace Tessaly
