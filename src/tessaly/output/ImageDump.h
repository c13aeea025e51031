#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace Tessaly {

struct ImageField;

namespace BankBinLayout {
struct EmergencyRecords;
}

// A readable listing of a device image, for field engineers and support who need
// to see what goes into a device: every section or table, every record and field
// with its name and its value in decimal and hexadecimal. Damaged images are
// listed as far as they can be read, with what is wrong about them.
class ImageDump final
{
public:
    enum class Kind { BankBin, Bank1, Bank2, Unknown };

    // By the file's name when it is one of the three image names, else by content.
    static Kind recognise(const QString &fileName, const QByteArray &bytes);

    // The listing of an image of the given kind. For the ESP32 tables the entry
    // counts come from the configuration block when it is given; without it every
    // entry up to the last one that is not all zero is listed. *consistent tells
    // whether the image was found whole and consistent with itself.
    static QString listing(Kind kind, const QString &fileName, const QByteArray &bytes,
                           const std::optional<QByteArray> &configBlock = std::nullopt, bool *consistent = nullptr);

    // Reads and lists the image at path; the ESP32 tables take their entry counts
    // from bank1_ESP32.bin beside them. Nothing, with *error set, when the file
    // cannot be read or is no device image.
    static std::optional<QString> listFile(const QString &path, QString *error, bool *consistent = nullptr);

private:
    explicit ImageDump(const QByteArray &bytes);

    void listBankBin();
    void listBankBinSettings(int base, int length, const QList<int> &recordsFound);
    void listTable(int slot, int entries);
    int listFixedRecords(int base, int length, int recordSize, std::span<const ImageField> fields);
    int listEmergencyRecords(const BankBinLayout::EmergencyRecords &walk);
    int listRegisterWords(int base, int length);
    void listBank1();
    void listBank2(const std::optional<QByteArray> &configBlock);

    void title(const QString &text);
    void field(const ImageField &field, int indent, const QString &remark = {}, const QString &label = {});
    QString value(const ImageField &field) const;
    void note(const QString &text, int indent = 2);
    // A note about something wrong with the image.
    void problem(const QString &text, int indent = 2);

    const QByteArray &m_bytes;
    QStringList m_lines;
    bool m_consistent = true;
};

} // namespace Tessaly
