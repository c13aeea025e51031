#pragma once

#include <QString>
#include <QStringView>

namespace Tessaly {

// Finds the updaters: first in the program folder (which TESSALY_HOME replaces),
// then beside the running executable. The name gets the platform's suffix for
// programs (".exe" on Windows).
class ProgramLookup final
{
public:
    static constexpr QStringView Quillup = u"quillup";
    static constexpr QStringView Netloft = u"Netloft";

    ProgramLookup(const QString &programFolder, const QString &executableFolder);

    // The full path of the first that exists; when none does, the path in the
    // program folder, so that the failure to start it names where it was expected.
    QString find(QStringView name) const;

    static QString executableName(QStringView name);

private:
    QString m_programFolder;
    QString m_executableFolder;
};

} // namespace Tessaly
