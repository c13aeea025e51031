#include "tessaly/common/ProjectXmlDocument.h"

#include "tessaly/common/OutsideFile.h"

#include <QDir>

namespace Tessaly {

ProjectXmlDocument ProjectXmlDocument::load(const QString &path)
{
    ProjectXmlDocument result;
    const OutsideFile file = OutsideFile::read(path, OutsideFile::ProjectFileSizeLimit);
    if (file.status() == OutsideFile::Status::Missing)
        return result;

    const QString shownPath = QDir::toNativeSeparators(path);
    result.m_status = Status::Unreadable;
    if (file.status() == OutsideFile::Status::Unreadable) {
        result.m_error = QStringLiteral("Cannot read %1: %2").arg(shownPath, file.reason());
        return result;
    }
    if (const std::optional<QString> problem = xmlNestingProblem(file.bytes(), OutsideFile::NestingDepthLimit)) {
        result.m_error = QStringLiteral("Cannot read %1: %2").arg(shownPath, *problem);
        return result;
    }

    QString parserMessage;
    int line = 0;
    int column = 0;
    if (!result.m_document.setContent(file.bytes(), &parserMessage, &line, &column)) {
        // The parser leaves the part it read in the document; none of it may be used.
        result.m_document = QDomDocument();
        // The parser ends some of its messages with a full stop; the position follows.
        while (parserMessage.endsWith(u'.'))
            parserMessage.chop(1);
        result.m_error = QStringLiteral("Cannot read %1: %2 at line %3, column %4")
                             .arg(shownPath, parserMessage)
                             .arg(line)
                             .arg(column);
        return result;
    }
    result.m_status = Status::Loaded;
    return result;
}

QDomElement ProjectXmlDocument::root() const
{
    // Files this program writes start with their root element. One that a person or
    // another tool gave a declaration or a comment first is still read by its root
    // element: reading it as empty would let the next save wipe its content.
    return m_document.documentElement();
}

QDomElement ProjectXmlDocument::rootChild(const QString &name) const
{
    return root().firstChildElement(name);
}

} // namespace Tessaly
