/*
 * Writes a file through QSaveFile so that it takes its place only when whole. Open clears the byte
 * count and the short flag, each Write adds the bytes the engine took, and Commit flushes and
 * checks the size on the disk against that count before committing. After a short write, every
 * later Write and Commit returns false.
 */
#include "export/FileBeside.h"

TFileBeside::TFileBeside(const QString &fileName) : m_file(fileName)
{
}

TFileBeside::~TFileBeside() = default;

bool TFileBeside::Open()
{
    m_written = 0;
    m_short = false;
    return m_file.open(QIODevice::WriteOnly);
}

bool TFileBeside::Write(const QByteArray &bytes)
{
    if (m_short)
        return false;
    const qint64 written = m_file.write(bytes);
    if (written > 0)
        m_written += written;
    // Given 100 bytes of which 60 are taken, the 60 are counted, but the file is marked short and
    // its writing cancelled.
    if (written != bytes.size()) {
        m_short = true;
        m_file.cancelWriting();
        return false;
    }
    return true;
}

bool TFileBeside::Commit()
{
    if (m_short || !m_file.isOpen())
        return false;
    // The size on the disk after the last block has gone out.
    if (!m_file.flush() || m_file.size() != m_written) {
        m_short = true;
        m_file.cancelWriting();
        return false;
    }
    return m_file.commit();
}

QString TFileBeside::ErrorString() const
{
    if (m_short)
        return QStringLiteral("the file could not be written to its end");
    return m_file.error() == QFileDevice::NoError ? QString() : m_file.errorString();
}

bool TFileBeside::WriteWhole(const QString &fileName, const QByteArray &bytes, QString *error)
{
    TFileBeside file(fileName);
    const bool done = file.Open() && file.Write(bytes) && file.Commit();
    if (!done && error)
        *error = file.ErrorString();
    return done;
}
