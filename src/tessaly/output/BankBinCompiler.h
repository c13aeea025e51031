#pragma once

#include "tessaly/output/ImageLayout.h"
#include "tessaly/output/ProjectFileSet.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace Tessaly {

class NarrowedValues;
class Prompter;

// Compiles the packed configuration image bank.bin of the device without Ethernet
// port from the project files. Missing files and values that are not numbers are
// shown and compiled as empty sections or 0xFFFF; an emergency value that is not a
// number stops the compile, because the word list cannot be built without it, and
// so does a count that does not fit its field. Values stored narrowed into their
// field are noted in the NarrowedValues given.
class BankBinCompiler final
{
public:
    BankBinCompiler(const ProjectFileSet &files, Prompter &prompter, NarrowedValues *narrowed = nullptr);

    // The image, or nothing when the compile stopped (the error has been shown).
    std::optional<QByteArray> Compile_Bank_Bin();

private:
    struct Word_
    {
        quint16 NWord;
        quint8 Bytes;
    };
    struct EMCY
    {
        quint8 COB;
        quint16 Err_COde;
        quint8 Err_Reg;
        QList<Word_> Words;
    };
    struct List_Word
    {
        quint16 ID_Word;
        quint16 ID_Byte_Hi;
        quint16 ID_Byte_Lo;
    };

    void startSection(BankBinLayout::Section section);
    int appendClientSdo();
    bool readEmergency();
    std::optional<int> emergencyInteger(const QDomElement &row, const QString &attribute);
    // The emergency integer narrowed into a field of width bytes.
    std::optional<quint32> emergencyField(ProjectFileSet::File file, int row, const QDomElement &element,
                                          const QString &attribute, int width);
    bool countsFit(const std::array<int, BankBinLayout::SectionCount - 1> &counts);
    void appendEmergency();
    void appendRegisterWords();
    int appendRecords(ProjectFileSet::File file, const BankBinLayout::RecordLayout &layout, QStringView missingMessage);
    void appendRecord(const QDomElement &row, const BankBinLayout::RecordLayout &layout);
    void appendSettings(const std::array<int, BankBinLayout::SectionCount - 1> &counts);

    const ProjectFileSet &m_files;
    Prompter &m_prompter;
    NarrowedValues *m_narrowed;
    QByteArray m_image;
    QList<EMCY> m_emcy;
    QList<List_Word> m_listWord;
};

} // namespace Tessaly
