#pragma once

#include "tessaly/common/ProjectXmlDocument.h"

#include <QDomElement>
#include <QList>
#include <QString>

#include <array>
#include <initializer_list>

namespace Tessaly {

class ActiveConfiguration;
class Prompter;

// The project files of a configuration that one output operation reads. Each file is
// parsed once, before anything is compiled, so that a file that is not well-formed
// stops the operation before a half-read configuration reaches a device image.
class ProjectFileSet final
{
public:
    enum File {
        ParGen,
        Sdo,
        EmcyDef,
        EmcyWord,
        RpdoDef,
        SdoPdo,
        TransmitPdo,
        TransmitPdoDefine,
        NodeGuard,
    };

    // Loads the given files; the others count as missing.
    static ProjectFileSet load(const ActiveConfiguration &configuration, std::initializer_list<File> files);

    // Shows one error naming every file that exists but could not be read; true when
    // there was none.
    bool reportUnreadable(Prompter &prompter) const;

    // The file's name in the configuration folder, as messages name it.
    static QString fileName(File file);

    bool exists(File file) const { return m_documents[file].isLoaded(); }
    const ProjectXmlDocument &document(File file) const { return m_documents[file]; }
    QDomElement root(File file) const { return m_documents[file].root(); }
    // The root's child elements, which are the rows of a table or mapping file.
    QList<QDomElement> rows(File file) const;

private:
    std::array<ProjectXmlDocument, NodeGuard + 1> m_documents;
};

// The child elements of an element, in document order.
QList<QDomElement> childElements(const QDomElement &parent);

} // namespace Tessaly
