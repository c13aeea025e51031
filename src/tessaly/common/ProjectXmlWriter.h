#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

namespace Tessaly {

// Writes a project file in the form every reader of the device tools expects: the
// root element first, no declaration, no indentation, UTF-8, attributes in the
// order they are added, and the comment "SW_VERSION = " with the program's version
// ("SW_VERSION = 2.001") after the root.
class ProjectXmlWriter final
{
public:
    explicit ProjectXmlWriter(const QString &rootName);

    void startElement(const QString &name);
    void attribute(const QString &name, const QString &value);
    void text(const QString &value);
    void endElement();
    void textElement(const QString &name, const QString &value);

    // Closes the root, appends the version comment and returns the file's bytes.
    QByteArray finish();

    // finish(), then replaces the file at path atomically.
    bool save(const QString &path, QString *error);

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_writer;
};

} // namespace Tessaly
