#pragma once

#include <QUrl>

namespace Tessaly::VersionService {

// The environment variable that names another service base, for example a local
// test server; without it the maker's site answers.
inline constexpr char BaseVariable[] = "TESSALY_VERSION_URL";

// The service base address: TESSALY_VERSION_URL when set, else the maker's site.
QUrl baseUrl();

// GetversionSW.asp on the given base, asking for this program's newest version.
// Invalid when the base is not an http or https address.
QUrl requestUrl(const QUrl &base);

} // namespace Tessaly::VersionService
