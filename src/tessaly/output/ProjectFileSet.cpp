#include "tessaly/output/ProjectFileSet.h"

#include "tessaly/common/Prompter.h"
#include "tessaly/project/ActiveConfiguration.h"

#include <QFileInfo>
#include <QStringList>

namespace Tessaly {

namespace {

QString pathOf(const ActiveConfiguration &configuration, ProjectFileSet::File file)
{
    switch (file) {
    case ProjectFileSet::ParGen:
        return configuration.parGenFile();
    case ProjectFileSet::Sdo:
        return configuration.sdoFile();
    case ProjectFileSet::EmcyDef:
        return configuration.emcyDefFile();
    case ProjectFileSet::EmcyWord:
        return configuration.emcyWordFile();
    case ProjectFileSet::RpdoDef:
        return configuration.rpdoDefFile();
    case ProjectFileSet::SdoPdo:
        return configuration.sdoPdoFile();
    case ProjectFileSet::TransmitPdo:
        return configuration.transmitPdoFile();
    case ProjectFileSet::TransmitPdoDefine:
        return configuration.transmitPdoDefineFile();
    case ProjectFileSet::NodeGuard:
        return configuration.nodeGuardFile();
    }
    return {};
}

} // namespace

ProjectFileSet ProjectFileSet::load(const ActiveConfiguration &configuration, std::initializer_list<File> files)
{
    ProjectFileSet set;
    for (File file : files)
        set.m_documents[file] = ProjectXmlDocument::load(pathOf(configuration, file));
    return set;
}

QString ProjectFileSet::fileName(File file)
{
    return QFileInfo(pathOf(ActiveConfiguration(), file)).fileName();
}

bool ProjectFileSet::reportUnreadable(Prompter &prompter) const
{
    QStringList errors;
    for (const ProjectXmlDocument &document : m_documents) {
        // A missing file is no error here; exists() tells it apart.
        if (document.isUnreadable())
            errors.append(document.error());
    }
    if (errors.isEmpty())
        return true;
    prompter.error(errors.join(u'\n'));
    return false;
}

QList<QDomElement> ProjectFileSet::rows(File file) const
{
    return childElements(root(file));
}

QList<QDomElement> childElements(const QDomElement &parent)
{
    QList<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        children.append(child);
    return children;
}

} // namespace Tessaly
