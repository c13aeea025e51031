/*
 * Elements are streamed into a byte buffer in document order, between the root's start tag,
 * written on construction, and its end tag, written by finish(). An attribute has to follow its
 * startElement() before any text or child does. As save() calls finish() itself, a caller uses one
 * of the two, once.
 */
#include "tessaly/common/ProjectXmlWriter.h"

#include "tessaly/common/AtomicWrite.h"
#include "tessaly/common/ProductIdentity.h"

namespace Tessaly {

ProjectXmlWriter::ProjectXmlWriter(const QString &rootName)
    : m_writer(&m_bytes)
{
    m_writer.setAutoFormatting(false);
    m_writer.writeStartElement(rootName);
}

void ProjectXmlWriter::startElement(const QString &name)
{
    m_writer.writeStartElement(name);
}

void ProjectXmlWriter::attribute(const QString &name, const QString &value)
{
    m_writer.writeAttribute(name, value);
}

void ProjectXmlWriter::text(const QString &value)
{
    m_writer.writeCharacters(value);
}

void ProjectXmlWriter::endElement()
{
    m_writer.writeEndElement();
}

void ProjectXmlWriter::textElement(const QString &name, const QString &value)
{
    // An element without text has no child node, and a DOM writes it as <name/>.
    if (value.isEmpty())
        m_writer.writeEmptyElement(name);
    else
        m_writer.writeTextElement(name, value);
}

QByteArray ProjectXmlWriter::finish()
{
    // Closes just the innermost open element, so a startElement() still lacking its endElement()
    // would be closed here in place of the root.
    m_writer.writeEndElement();
    m_writer.writeComment(u"SW_VERSION = " + ProductIdentity::SoftwareVersion.toString());
    return m_bytes;
}

bool ProjectXmlWriter::save(const QString &path, QString *error)
{
    return writeFileAtomically(path, finish(), error);
}

} // namespace Tessaly
