#pragma once

#include "tessaly/common/FileSetWriter.h"

#include <QFileDevice>

// A file-set writer whose disk fills up during the failAt-th file (from 0): half of
// its bytes go out, then the write fails as a full disk's does.
class FullDiskWriter final : public Tessaly::FileSetWriter
{
public:
    explicit FullDiskWriter(int failAt)
        : m_failAt(failAt)
    {
    }

protected:
    QString writeBytes(QFileDevice &file, const QByteArray &bytes) override
    {
        if (m_written++ != m_failAt)
            return FileSetWriter::writeBytes(file, bytes);
        file.write(bytes.left(bytes.size() / 2));
        return QStringLiteral("No space left on device");
    }

private:
    int m_failAt;
    int m_written = 0;
};
