/*
 * Chooses the base address of the version service and builds the full request address from it, or
 * an invalid URL when the base cannot serve.
 */
#include "tessaly/options/VersionService.h"

#include "tessaly/common/MakerSite.h"
#include "tessaly/common/ProductIdentity.h"

#include <QUrlQuery>

namespace Tessaly::VersionService {

QUrl baseUrl()
{
    // A variable that is set but empty counts as not set.
    const QString configured = qEnvironmentVariable(BaseVariable);
    return QUrl(configured.isEmpty() ? MakerSite::Host : configured, QUrl::StrictMode);
}

QUrl requestUrl(const QUrl &base)
{
    const QString scheme = base.scheme();
    if (!base.isValid() || base.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return QUrl();
    QUrl url = base;
    QString path = base.path();
    // Without this, a base path of "/test/" would give "/test//home/download/GetversionSW.asp".
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + u"/home/download/GetversionSW.asp");
    url.setQuery(u"nomesw=" + ProductIdentity::SoftwareCode);
    url.setFragment(QString());
    return url;
}

} // namespace Tessaly::VersionService
