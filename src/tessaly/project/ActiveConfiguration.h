#pragma once

#include "tessaly/project/ProjectFile.h"

#include <QString>

namespace Tessaly {

// The configuration the user works on: its name, its folder under PROJECTS and the
// paths of its nine project files. A configuration is open exactly when its folder
// is not empty. The name is kept even while none is open, so that a remembered
// configuration whose folder is gone is written back unchanged at exit.
class ActiveConfiguration final
{
public:
    const QString &projectName() const { return m_projectName; }
    const QString &projectFolder() const { return m_projectFolder; }
    bool isOpen() const { return !m_projectFolder.isEmpty(); }

    void setProjectName(const QString &name) { m_projectName = name; }
    // Set_Files: the file paths follow the folder.
    void setProjectFolder(const QString &folder) { m_projectFolder = folder; }

    QString filePath(ProjectFile projectFile) const { return file(projectFileName(projectFile)); }
    QString parGenFile() const { return filePath(ProjectFile::ParGen); }
    QString sdoFile() const { return filePath(ProjectFile::Sdo); }
    QString emcyDefFile() const { return filePath(ProjectFile::EmcyDef); }
    QString emcyWordFile() const { return filePath(ProjectFile::EmcyWord); }
    QString rpdoDefFile() const { return filePath(ProjectFile::RpdoDef); }
    QString sdoPdoFile() const { return filePath(ProjectFile::SdoPdo); }
    QString transmitPdoFile() const { return filePath(ProjectFile::TransmitPdo); }
    QString transmitPdoDefineFile() const { return filePath(ProjectFile::TransmitPdoDefine); }
    QString nodeGuardFile() const { return filePath(ProjectFile::NodeGuard); }
    // Where the compiled images go.
    QString binFolder() const { return file(u"bin"); }

private:
    QString file(QStringView name) const { return m_projectFolder + u'/' + name; }

    QString m_projectName;
    QString m_projectFolder;
};

} // namespace Tessaly
