/*
 * Writes the list of claims as an aligned text table, as CSV or as JSON, each in UTF-8. Text and
 * CSV share Header and columns and differ in how they prepare a cell for their output, while JSON
 * builds an object per claim that also holds its single numbers. All three forms go through
 * otherClaims, which counts on the list being sorted by register, as RegisterClaims::read leaves
 * it.
 */
#include "tessaly/registers/RegisterMapFormat.h"

#include "tessaly/common/PrintableText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace Tessaly {

namespace {

// Four digits are enough because claims hold registers narrowed to 16 bits: 26 gives "0x001A".
QString hexRegister(int number)
{
    return u"0x" + QString::number(number, 16).toUpper().rightJustified(4, u'0');
}

// The claims on the same register as claims[i], other than itself.
QList<const RegisterClaim *> otherClaims(const QList<RegisterClaim> &claims, qsizetype i)
{
    // Equal registers stand together in the sorted list, so going outwards until the number
    // changes finds them all: for registers 10, 20, 20, 20, 30 and i = 2 these are entries 1 and
    // 3. The pointers lead into claims and hold only while that list is unchanged.
    QList<const RegisterClaim *> others;
    const int number = claims.at(i).registerNumber;
    // Runs backwards, hence the prepend, which keeps the result in list order.
    for (qsizetype j = i - 1; j >= 0 && claims.at(j).registerNumber == number; --j)
        others.prepend(&claims.at(j));
    for (qsizetype j = i + 1; j < claims.size() && claims.at(j).registerNumber == number; ++j)
        others.append(&claims.at(j));
    return others;
}

QString othersText(const QList<const RegisterClaim *> &others)
{
    QStringList places;
    for (const RegisterClaim *other : others)
        places.append(QStringLiteral("%1 (%2)").arg(RegisterClaim::sourceName(other->source), other->place()));
    return places.join(QStringLiteral("; "));
}

// The columns of the text and CSV forms, in order.
QStringList columns(const QList<RegisterClaim> &claims, qsizetype i)
{
    const RegisterClaim &claim = claims.at(i);
    // Has to give as many cells as Header and in its order: the text form sizes its widths by
    // Header, indexes them by these cells and picks the right-aligned columns by position.
    return {QString::number(claim.registerNumber),
            hexRegister(claim.registerNumber),
            RegisterClaim::directionName(claim.direction),
            RegisterClaim::sourceName(claim.source),
            claim.description(),
            claim.mnemonic,
            claim.file,
            claim.row > 0 ? QString::number(claim.row) : QString(),
            othersText(otherClaims(claims, i))};
}

const QStringList Header = {QStringLiteral("Register"), QStringLiteral("Hex"),     QStringLiteral("Direction"),
                            QStringLiteral("Source"),   QStringLiteral("Details"), QStringLiteral("Mnemonic"),
                            QStringLiteral("File"),     QStringLiteral("Row"),     QStringLiteral("Also claimed by")};

QString csvField(const QString &text)
{
    // A spreadsheet runs a cell that starts with one of these as a formula (a
    // leading tab or CR is dropped on import, uncovering what follows); a leading
    // apostrophe makes it text.
    static constexpr QStringView FormulaStarts = u"=+-@\t\r";
    // The apostrophe is added before the quoting so that it lands inside the quotes: =1,2 becomes
    // "'=1,2".
    const QString field = !text.isEmpty() && FormulaStarts.contains(text.front()) ? u'\'' + text : text;
    // A bare comma, quote or line break would be taken for the end of the field or row. Inside a
    // quoted field a quote is doubled, so a"b becomes "a""b".
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    QString quoted = field;
    quoted.replace(u"\""_qs, u"\"\""_qs);
    return u'"' + quoted + u'"';
}

} // namespace

QByteArray RegisterMapFormat::text(const RegisterClaims &claims)
{
    const QList<RegisterClaim> &list = claims.claims();
    // The header is the first row, so its words count towards the column widths too.
    QList<QStringList> rows = {Header};
    for (qsizetype i = 0; i < list.size(); ++i)
        rows.append(columns(list, i));
    // A mnemonic's control characters would break the alignment, and its
    // bidirectional overrides would reorder the columns that follow on the screen.
    for (QStringList &row : rows) {
        for (QString &cell : row)
            cell = printableText(cell);
    }

    // Measured after the replacement above, so that the widths fit the cells as they are printed.
    QList<qsizetype> widths(Header.size(), 0);
    for (const QStringList &row : std::as_const(rows)) {
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row.at(c).size());
    }
    QString out;
    for (const QStringList &row : std::as_const(rows)) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            // Numbers align right, words left.
            const bool number = c == 0 || c == 7;
            line += number ? row.at(c).rightJustified(widths[c]) : row.at(c).leftJustified(widths[c]);
            line += QStringLiteral("  ");
        }
        // The last column is empty for a register with a single claim, and its padding would leave
        // a tail of blanks on the line.
        while (line.endsWith(u' '))
            line.chop(1);
        out += line + u'\n';
    }
    return out.toUtf8();
}

QByteArray RegisterMapFormat::csv(const RegisterClaims &claims)
{
    const QList<RegisterClaim> &list = claims.claims();
    // Ends each line in CR LF, the last one included, as is usual for CSV.
    const auto line = [](const QStringList &fields) -> QString {
        QStringList quoted;
        for (const QString &field : fields)
            quoted.append(csvField(field));
        return quoted.join(u',') + QStringLiteral("\r\n");
    };
    QString out = line(Header);
    for (qsizetype i = 0; i < list.size(); ++i)
        out += line(columns(list, i));
    return out.toUtf8();
}

QByteArray RegisterMapFormat::json(const RegisterClaims &claims)
{
    const QList<RegisterClaim> &list = claims.claims();
    QJsonArray registers;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const RegisterClaim &claim = list.at(i);
        // QJsonObject sorts its keys itself, so the order of the inserts here and below does not
        // show in the output.
        QJsonObject entry {
            {QStringLiteral("register"), claim.registerNumber},
            {QStringLiteral("hex"), hexRegister(claim.registerNumber)},
            {QStringLiteral("direction"), RegisterClaim::directionName(claim.direction)},
            {QStringLiteral("source"), RegisterClaim::sourceName(claim.source)},
            {QStringLiteral("details"), claim.description()},
            {QStringLiteral("mnemonic"), claim.mnemonic},
            {QStringLiteral("file"), claim.file},
        };
        // A claim marks a number its source does not have with -1, and the key is then left out. 0
        // is written, since subindex 0 is a valid one.
        const auto optional = [&entry](const QString &key, int value) {
            if (value >= 0)
                entry.insert(key, value);
        };
        // A claim without a row holds 0, not -1, so it is translated for the test in optional.
        optional(QStringLiteral("row"), claim.row > 0 ? claim.row : -1);
        optional(QStringLiteral("node"), claim.node);
        optional(QStringLiteral("index"), claim.index);
        optional(QStringLiteral("subindex"), claim.subindex);
        optional(QStringLiteral("size"), claim.size);
        optional(QStringLiteral("cobId"), claim.cobId);
        optional(QStringLiteral("pdo"), claim.pdoNumber);
        optional(QStringLiteral("errorCode"), claim.errorCode);
        // The byte keys depend on the source: a range gives its pair in frame order, where [5, 0]
        // is a last register with one byte; the byte mappings give a high and a low byte, 0 for
        // none; the two settings have neither.
        if (claim.source == RegisterClaim::Source::TransmitPdoRange) {
            entry.insert(QStringLiteral("bytes"), QJsonArray {claim.firstByte, claim.secondByte});
        } else if (claim.source != RegisterClaim::Source::NodeState
                   && claim.source != RegisterClaim::Source::StartCommand) {
            entry.insert(QStringLiteral("highByte"), claim.highByte);
            entry.insert(QStringLiteral("lowByte"), claim.lowByte);
        }
        if (claim.source == RegisterClaim::Source::TransmitPdo)
            entry.insert(QStringLiteral("sendOnWrite"), claim.sendOnWrite);
        QJsonArray others;
        for (const RegisterClaim *other : otherClaims(list, i)) {
            QJsonObject place {{QStringLiteral("source"), RegisterClaim::sourceName(other->source)},
                               {QStringLiteral("file"), other->file}};
            if (other->row > 0)
                place.insert(QStringLiteral("row"), other->row);
            others.append(place);
        }
        // Inserted even when empty, so whoever reads the output finds the key in each entry.
        entry.insert(QStringLiteral("otherClaims"), others);
        registers.append(entry);
    }
    const QJsonObject document {{QStringLiteral("deviceType"), claims.deviceType()},
                                {QStringLiteral("registers"), registers}};
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

} // namespace Tessaly
