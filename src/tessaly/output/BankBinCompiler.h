#pragma once

#include "tessaly/output/CompileDiagnostics.h"
#include "tessaly/output/ImageLayout.h"
#include "tessaly/project/ProjectFileSet.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace Tessaly {

class NarrowedValues;

// Compiles the packed configuration image bank.bin of the device without Ethernet
// port from the project files. Missing files and values that are not numbers are
// noted and compiled as empty sections or 0xFFFF; an emergency value that is not a
// number stops the compile, because the word list cannot be built without it, and
// so does a count that does not fit its field. Values stored narrowed into their
// field are noted in the NarrowedValues given.
class BankBinCompiler final
{
public:
    BankBinCompiler(const ProjectFileSet &files, CompileDiagnostics &diagnostics, NarrowedValues *narrowed = nullptr);

    // The image, or nothing when the compile stopped (an error is among the diagnostics).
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
    std::optional<int> emergencyInteger(ProjectFileSet::File file, int row, const QString &text);
    // The emergency integer narrowed into a field of width bytes.
    std::optional<quint32> emergencyField(ProjectFileSet::File file, int row, const QString &name, const QString &text,
                                          int width);
    bool countsFit(const std::array<int, BankBinLayout::SectionCount - 1> &counts);
    void appendEmergency();
    void appendRegisterWords();
    // Rows are the typed rows of the file's table; each record field takes the text of
    // the attribute it is named after.
    template<typename Row>
    int appendRecords(ProjectFileSet::File file, const QList<Row> &rows, const BankBinLayout::RecordLayout &layout,
                      QStringView missingMessage);
    int appendReceivePdoMapping();
    template<typename Row>
    void appendRecord(ProjectFileSet::File file, const Row &row, const BankBinLayout::RecordLayout &layout);
    void appendSettings(const std::array<int, BankBinLayout::SectionCount - 1> &counts);
    // Str_To_Word, noting a text that is not a number.
    quint16 word(ProjectFileSet::File file, int row, const QString &text);
    void missingFile(ProjectFileSet::File file, QStringView message);
    void stop(ProjectFileSet::File file, int row, const QString &text);

    const ProjectFileSet &m_files;
    CompileDiagnostics &m_diagnostics;
    NarrowedValues *m_narrowed;
    QByteArray m_image;
    QList<EMCY> m_emcy;
    QList<List_Word> m_listWord;
};

} // namespace Tessaly
