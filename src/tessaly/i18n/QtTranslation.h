#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

namespace Tessaly {

class QtTextGaps;
class StringTable;

// Qt's own texts (the buttons of message boxes, the file dialogs) in the language of
// the string table. Qt's translations come apart from the program (Debian ships them
// in qt6-translations-l10n); the language file names its language by a code in
// entry 1604 ("de"), and English needs none. What Qt's translation leaves out comes
// from the string table (QtTextGaps).
class QtTranslation final
{
public:
    QtTranslation();
    ~QtTranslation();
    Q_DISABLE_COPY_MOVE(QtTranslation)

    // Replaces the translation installed before by the one of the table's language.
    // Returns whether one is installed now: false for English, and for a code that is
    // no language code or has no translation in the folder.
    bool apply(const StringTable &strings);

    static constexpr int LanguageCodeEntry = 1604;

private:
    void remove();

    // Where Qt's translations are installed.
    QString m_folder;
    QTranslator m_translator;
    bool m_installed = false;
    std::unique_ptr<QtTextGaps> m_gaps;
};

} // namespace Tessaly
