#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace Tessaly {

// A project or settings file as read from disk. A missing file is not an error:
// the callers fall back to their defaults. A file that exists but cannot be read
// or parsed carries a message with the file name, line and column, and the caller
// must leave that file untouched.
class ProjectXmlDocument final
{
public:
    enum class Status { Missing, Loaded, Unreadable };

    static ProjectXmlDocument load(const QString &path);
    // The same checks and parse for bytes that were made or read elsewhere (a
    // configuration recovered from an image); shownPath names them in the error.
    static ProjectXmlDocument parse(const QByteArray &bytes, const QString &shownPath);

    Status status() const { return m_status; }
    bool isLoaded() const { return m_status == Status::Loaded; }
    bool isUnreadable() const { return m_status == Status::Unreadable; }
    const QString &error() const { return m_error; }

    // The root element, also when a declaration or comment stands before it; null
    // when nothing was loaded.
    QDomElement root() const;

private:
    Status m_status = Status::Missing;
    QDomDocument m_document;
    QString m_error;
};

} // namespace Tessaly
