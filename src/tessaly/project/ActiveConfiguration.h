#pragma once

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

    QString parGenFile() const { return file(u"ParGen.xml"); }
    QString sdoFile() const { return file(u"sdo.xml"); }
    QString emcyDefFile() const { return file(u"emcydef.xml"); }
    QString emcyWordFile() const { return file(u"emcyword.xml"); }
    QString rpdoDefFile() const { return file(u"rpdodef.xml"); }
    QString sdoPdoFile() const { return file(u"sdopdo.xml"); }
    QString transmitPdoFile() const { return file(u"Transmit_Pdo.xml"); }
    QString transmitPdoDefineFile() const { return file(u"Transmit_PDO_Define.xml"); }
    QString nodeGuardFile() const { return file(u"NodeGuard.xml"); }
    // Where the compiled images go.
    QString binFolder() const { return file(u"bin"); }

private:
    QString file(QStringView name) const { return m_projectFolder + u'/' + name; }

    QString m_projectName;
    QString m_projectFolder;
};

} // namespace Tessaly
