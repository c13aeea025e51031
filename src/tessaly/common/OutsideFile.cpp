#include "tessaly/common/OutsideFile.h"

#include <QFile>
#include <QFileInfo>

namespace Tessaly {

OutsideFile OutsideFile::read(const QString &path, qint64 sizeLimit)
{
    OutsideFile result;
    const QFileInfo info(path);
    if (!info.exists()) {
        // A link whose target is gone stands where a file should be: that is no
        // missing file but a broken one.
        if (info.isSymLink()) {
            result.m_status = Status::Unreadable;
            result.m_reason = QStringLiteral("the link points to nothing");
        }
        return result;
    }

    result.m_status = Status::Unreadable;
    if (!info.isFile()) {
        result.m_reason = QStringLiteral("not a regular file");
        return result;
    }
    const QString tooLarge = QStringLiteral("larger than the limit of %1 bytes").arg(sizeLimit);
    if (info.size() > sizeLimit) {
        result.m_reason = tooLarge;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.m_reason = file.errorString();
        return result;
    }
    // Read to its end, not to the size asked before: the file may have grown since,
    // and the system gives 0 for files it makes as they are read (/proc).
    constexpr qint64 Chunk = 64 * 1024;
    while (result.m_bytes.size() <= sizeLimit) {
        const QByteArray chunk = file.read(std::min(Chunk, sizeLimit + 1 - result.m_bytes.size()));
        if (chunk.isEmpty())
            break;
        result.m_bytes += chunk;
    }
    if (result.m_bytes.size() > sizeLimit) {
        result.m_bytes.clear();
        result.m_reason = tooLarge;
        return result;
    }
    if (file.error() != QFileDevice::NoError) {
        result.m_bytes.clear();
        result.m_reason = file.errorString();
        return result;
    }
    result.m_status = Status::Read;
    return result;
}

namespace {

// Reads code units of one width and byte order as ASCII characters; others read as
// a value above 0x7F, which the scan treats as text.
class CodeUnits final
{
public:
    CodeUnits(const QByteArray &bytes, int width, bool bigEndian)
        : m_bytes(bytes)
        , m_width(width)
        , m_bigEndian(bigEndian)
        , m_size(bytes.size() / width)
    {
    }

    qsizetype size() const { return m_size; }

    char16_t operator[](qsizetype index) const
    {
        const auto byte = [this](qsizetype at) { return char16_t(static_cast<unsigned char>(m_bytes[at])); };
        if (m_width == 1)
            return byte(index);
        const qsizetype at = 2 * index;
        return m_bigEndian ? char16_t(byte(at) << 8 | byte(at + 1)) : char16_t(byte(at + 1) << 8 | byte(at));
    }

    // Whether the units from index on start with the ASCII text.
    bool startsWith(qsizetype index, std::string_view text) const
    {
        if (index + qsizetype(text.size()) > m_size)
            return false;
        for (size_t i = 0; i < text.size(); ++i) {
            if ((*this)[index + qsizetype(i)] != char16_t(text[i]))
                return false;
        }
        return true;
    }

    // The index just after the next occurrence of text from index on, or the end.
    qsizetype after(qsizetype index, std::string_view text) const
    {
        for (; index < m_size; ++index) {
            if (startsWith(index, text))
                return index + qsizetype(text.size());
        }
        return m_size;
    }

private:
    const QByteArray &m_bytes;
    int m_width;
    bool m_bigEndian;
    qsizetype m_size;
};

CodeUnits codeUnitsOf(const QByteArray &bytes)
{
    const auto startsWith = [&bytes](const char *prefix, qsizetype length) {
        return bytes.size() >= length && std::equal(prefix, prefix + length, bytes.constData());
    };
    if (startsWith("\xFF\xFE", 2) || startsWith("<\0", 2))
        return {bytes, 2, false};
    if (startsWith("\xFE\xFF", 2) || startsWith("\0<", 2))
        return {bytes, 2, true};
    return {bytes, 1, false};
}

} // namespace

std::optional<QString> xmlNestingProblem(const QByteArray &bytes, int maximumDepth)
{
    const CodeUnits text = codeUnitsOf(bytes);
    const qsizetype size = text.size();
    int depth = 0;
    qsizetype i = 0;
    while (i < size) {
        if (text[i] != u'<') {
            ++i;
            continue;
        }
        if (text.startsWith(i, "<!--")) {
            i = text.after(i + 4, "-->");
        } else if (text.startsWith(i, "<![CDATA[")) {
            i = text.after(i + 9, "]]>");
        } else if (text.startsWith(i, "<?")) {
            i = text.after(i + 2, "?>");
        } else if (text.startsWith(i, "</")) {
            depth = std::max(0, depth - 1);
            i = text.after(i + 2, ">");
        } else {
            // A start tag or a declaration: find its end outside quoted values.
            const bool declaration = text.startsWith(i, "<!");
            char16_t quote = 0;
            qsizetype end = i + 1;
            for (; end < size; ++end) {
                const char16_t unit = text[end];
                if (quote != 0) {
                    if (unit == quote)
                        quote = 0;
                } else if (unit == u'"' || unit == u'\'') {
                    quote = unit;
                } else if (unit == u'>') {
                    break;
                }
            }
            const bool selfClosing = end < size && text[end - 1] == u'/';
            if (!declaration && !selfClosing && ++depth > maximumDepth)
                return QStringLiteral("elements nested deeper than %1 levels").arg(maximumDepth);
            i = end + 1;
        }
    }
    return std::nullopt;
}

} // namespace Tessaly
