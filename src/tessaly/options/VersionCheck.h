#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace Tessaly {

class HttpTextSource;

// What one version check found out.
struct VersionCheckResult
{
    // The service names a version newer than this program's.
    bool newer = false;
    // The version the service named, as far as it was compared (see versionText);
    // empty when the request failed. Never the answer itself: that is the service's
    // text, which may hold escape sequences or further lines.
    QString version;
    // Why no answer came (time-out, status code, refused connection, answer too
    // long); empty when the service answered.
    QString failure;
};

// Check_Version: asks the maker's version service for the newest version of this
// program and compares it with its own. Any failure counts as "no newer version".
class VersionCheck final
{
public:
    // serviceBase: the service's base address (see VersionService::baseUrl()).
    VersionCheck(HttpTextSource &source, const QUrl &serviceBase);

    // Starts one check; done follows from the event loop, unless context is gone by then.
    void Check_Version(QObject *context, std::function<void(const VersionCheckResult &)> done);

    // Conv_Version: "d.ddd" as the four-digit integer of its digits, so "2.001" is
    // 2001; a text with a blank counts from after the first blank ("VER. 2.002").
    // -1 when it cannot be read.
    static int Conv_Version(QStringView Ver_str);

    // Whether a service answer names a version newer than this program's.
    static bool namesNewerVersion(QStringView answer);

    // The five characters of a service answer that Conv_Version reads, each
    // unprintable one as a blank (printableText): "2.002" for "VER. 2.002\r\n"; empty
    // when there are fewer.
    static QString versionText(QStringView answer);

private:
    HttpTextSource &m_source;
    QUrl m_serviceBase;
    QUrl m_requestUrl;
};

} // namespace Tessaly
