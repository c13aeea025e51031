#pragma once

#include "tessaly/common/ProductIdentity.h"

#include <QString>
#include <QUrl>

namespace Tessaly::MakerSite {

inline const QString Host = QStringLiteral("https://www.norvane.com");

// The text of the links that lead to the maker's home page.
inline const QString DisplayedAddress = QStringLiteral("www.norvane.com");

// The home page, told which program sent the user.
inline QUrl homePage()
{
    return QUrl(Host + u"/HOME/default.asp?frompg=" + ProductIdentity::SoftwareCode);
}

// Where a newer version of the program is offered.
inline QUrl downloadPage()
{
    return QUrl(Host + u"/Home/download/download.asp#HD40917");
}

// A link label's text that leads to the download page.
inline QString downloadLink(const QString &text)
{
    return u"<a href=\"" + downloadPage().toString(QUrl::FullyEncoded) + u"\">" + text.toHtmlEscaped() + u"</a>";
}

} // namespace Tessaly::MakerSite
