#include "tessaly/i18n/QtTranslation.h"

#include "tessaly/i18n/QtTextGaps.h"
#include "tessaly/i18n/StringTable.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>

namespace Tessaly {

QtTranslation::QtTranslation()
    : m_folder(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
{
}

QtTranslation::~QtTranslation()
{
    remove();
}

void QtTranslation::remove()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
    m_installed = false;
    if (m_gaps)
        QCoreApplication::removeTranslator(m_gaps.get());
    m_gaps.reset();
}

bool QtTranslation::apply(const StringTable &strings)
{
    remove();
    // The code comes from a language file: only a language code ("de", "pt_BR") may
    // become part of a file name.
    static const QRegularExpression languageCode(QStringLiteral("^[a-z]{2,3}([_-][A-Za-z]{2,4})?$"));
    const QString code = strings.text(LanguageCodeEntry).trimmed();
    if (code == u"en" || !languageCode.match(code).hasMatch())
        return false;
    // Asked after the translation installed below, which Qt asks first.
    m_gaps = std::make_unique<QtTextGaps>(strings);
    QCoreApplication::installTranslator(m_gaps.get());
    if (!m_translator.load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"), m_folder))
        return false;
    m_installed = QCoreApplication::installTranslator(&m_translator);
    return m_installed;
}

} // namespace Tessaly
