#include "tessaly/common/ProjectXmlDocument.h"

#include "tessaly/common/OutsideFile.h"

#include <QDir>
#include <QRegularExpression>

#include <optional>

namespace Tessaly {

namespace {

// Whether the file is to be read as UTF-8: no byte-order mark of another encoding
// and no declaration naming one.
bool readAsUtf8(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith(QByteArray("\0", 1)))
        return false;
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (!bytes.mid(start).startsWith("<?xml"))
        return true;
    const qsizetype end = bytes.indexOf("?>", start);
    static const QRegularExpression encoding(QStringLiteral(R"(encoding\s*=\s*["']([^"']*)["'])"));
    const QRegularExpressionMatch match
        = encoding.match(QString::fromLatin1(bytes.mid(start, end < 0 ? -1 : end - start)));
    return !match.hasMatch() || match.captured(1).compare(u"UTF-8", Qt::CaseInsensitive) == 0
        || match.captured(1).compare(u"UTF8", Qt::CaseInsensitive) == 0;
}

// Where the first bytes lie that are no UTF-8: "the byte 0xE9 at line 3, column
// 14", lines and columns counted from 1 in characters, as the parser's positions.
// The parser itself names the place where its decoder gave up, not this one.
std::optional<QString> firstBytesThatAreNoUtf8(const QByteArray &bytes)
{
    qsizetype line = 1;
    qsizetype column = 1;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned char lead = data[i];
        int length = 0;
        char32_t lowest = 0;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            lowest = 0x10000;
        }
        bool valid = length > 0 && i + length <= size;
        char32_t codePoint = length == 1 ? lead : char32_t(lead & (0x7F >> length));
        for (int k = 1; valid && k < length; ++k) {
            valid = (data[i + k] & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (data[i + k] & 0x3F);
        }
        valid = valid && codePoint >= lowest && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
        if (!valid)
            return QStringLiteral("the byte 0x%1 at line %2, column %3 is not UTF-8 text")
                .arg(uint(lead), 2, 16, QLatin1Char('0'))
                .arg(line)
                .arg(column);
        if (lead == '\n') {
            ++line;
            column = 1;
        } else {
            column += codePoint >= 0x10000 ? 2 : 1;
        }
        i += length;
    }
    return std::nullopt;
}

} // namespace

ProjectXmlDocument ProjectXmlDocument::load(const QString &path)
{
    ProjectXmlDocument result;
    const OutsideFile file = OutsideFile::read(path, OutsideFile::ProjectFileSizeLimit);
    if (file.status() == OutsideFile::Status::Missing)
        return result;

    const QString shownPath = QDir::toNativeSeparators(path);
    if (file.status() == OutsideFile::Status::Unreadable) {
        result.m_status = Status::Unreadable;
        result.m_error = QStringLiteral("Cannot read %1: %2").arg(shownPath, file.reason());
        return result;
    }
    return parse(file.bytes(), shownPath);
}

ProjectXmlDocument ProjectXmlDocument::parse(const QByteArray &bytes, const QString &shownPath)
{
    ProjectXmlDocument result;
    result.m_status = Status::Unreadable;
    if (const std::optional<QString> problem = xmlNestingProblem(bytes, OutsideFile::NestingDepthLimit)) {
        result.m_error = QStringLiteral("Cannot read %1: %2").arg(shownPath, *problem);
        return result;
    }

    // Qt's check runs word by word over plain ASCII; the slow scan only looks for the
    // place to name once that check failed.
    if (readAsUtf8(bytes) && !bytes.isValidUtf8()) {
        if (const std::optional<QString> problem = firstBytesThatAreNoUtf8(bytes)) {
            result.m_error = QStringLiteral("Cannot read %1: %2").arg(shownPath, *problem);
            return result;
        }
    }

    QString parserMessage;
    int line = 0;
    int column = 0;
    if (!result.m_document.setContent(bytes, &parserMessage, &line, &column)) {
        // The parser leaves the part it read in the document; none of it may be used.
        result.m_document = QDomDocument();
        // The parser ends some of its messages with a full stop; the position follows.
        while (parserMessage.endsWith(u'.'))
            parserMessage.chop(1);
        result.m_error = QStringLiteral("Cannot read %1: %2 at line %3, column %4")
                             .arg(shownPath, parserMessage)
                             .arg(line)
                             .arg(column);
        return result;
    }
    result.m_status = Status::Loaded;
    return result;
}

QDomElement ProjectXmlDocument::root() const
{
    // Files this program writes start with their root element. One that a person or
    // another tool gave a declaration or a comment first is still read by its root
    // element: reading it as empty would let the next save wipe its content.
    return m_document.documentElement();
}

} // namespace Tessaly
