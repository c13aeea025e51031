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

} // namespace Tessaly::MakerSite
