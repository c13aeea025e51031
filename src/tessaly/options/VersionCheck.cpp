#include "tessaly/options/VersionCheck.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/PrintableText.h"
#include "tessaly/common/ProductIdentity.h"
#include "tessaly/common/TrimControl.h"
#include "tessaly/options/HttpTextSource.h"
#include "tessaly/options/VersionService.h"

#include <QObject>
#include <QTimer>

namespace Tessaly {

namespace {

// What Conv_Version reads: the text after the first blank, else all of it, trimmed.
QStringView versionField(QStringView Ver_str)
{
    const qsizetype blank = Ver_str.indexOf(u' ');
    return trimControl(blank >= 0 ? Ver_str.mid(blank + 1) : Ver_str);
}

} // namespace

VersionCheck::VersionCheck(HttpTextSource &source, const QUrl &serviceBase)
    : m_source(source)
    , m_serviceBase(serviceBase)
    , m_requestUrl(VersionService::requestUrl(serviceBase))
{
}

void VersionCheck::Check_Version(QObject *context, std::function<void(const VersionCheckResult &)> done)
{
    if (!m_requestUrl.isValid()) {
        // An address that is not even a URL has no text of its own; the parser's
        // message quotes it as given.
        const QString failure = m_serviceBase.isValid()
            ? QString(u"The version service address '" + m_serviceBase.toString()
                      + u"' is not an http or https address")
            : QString(u"The version service address is no URL: " + m_serviceBase.errorString());
        QTimer::singleShot(0, context, [done = std::move(done), failure] { done({false, QString(), failure}); });
        return;
    }
    m_source.get(m_requestUrl, context, [done = std::move(done)](const HttpTextAnswer &answer) {
        if (!answer.succeeded()) {
            done({false, QString(), answer.failure});
            return;
        }
        done({namesNewerVersion(answer.text), versionText(answer.text), QString()});
    });
}

int VersionCheck::Conv_Version(QStringView Ver_str)
{
    const QStringView t = versionField(Ver_str);
    if (t.size() < 5)
        return -1;
    // The second character, normally the point, is skipped.
    const QString digits = t.left(1) + t.mid(2, 3);
    return ParseIntegerText(digits, -1);
}

bool VersionCheck::namesNewerVersion(QStringView answer)
{
    const QStringView trimmed = trimControl(answer);
    const QString upper = trimmed.toString().toUpper();
    if (upper.isEmpty() || upper == u"VER. 0.000")
        return false;
    const int local = Conv_Version(ProductIdentity::SoftwareVersion);
    // Only the comparison above ignores case.
    const int remote = Conv_Version(trimmed);
    if (local == -1 || remote == -1)
        return false;
    return remote > local;
}

QString VersionCheck::versionText(QStringView answer)
{
    // The answer is compared trimmed (namesNewerVersion).
    const QStringView t = versionField(trimControl(answer));
    return t.size() < 5 ? QString() : printableText(t.left(5));
}

} // namespace Tessaly
