#pragma once

#include <QTranslator>

namespace Tessaly {

class StringTable;

// Qt's own texts that Qt's translations leave out, from the string table: the
// catalogues of some languages predate Qt 6, which moved the file types of its file
// dialogs ("Folder", "%1 File") to another context (QAbstractFileIconProvider), so an
// Italian file dialog showed its type column in English. Installed before Qt's
// translation, it is asked only for what that one does not translate.
class QtTextGaps final : public QTranslator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtTextGaps)

public:
    explicit QtTextGaps(const StringTable &strings, QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    const StringTable &m_strings;
};

} // namespace Tessaly
