#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// A file written beside its place and put there only when it is complete:
// until Commit, an older file of the name stays as it was, and a file that
// could not be written to its end (a full disk) never takes its place.
//
// A write that stops short is caught here, not only a write that fails: a
// disk that fills up takes the first part of a block and refuses the rest,
// and the file engine reports only the refusal of a later write, if any.
// Commit therefore compares the size of the file written with the bytes
// given to it.
class TFileBeside
{
public:
    explicit TFileBeside(const QString &fileName);
    ~TFileBeside();

    TFileBeside(const TFileBeside &) = delete;
    TFileBeside &operator=(const TFileBeside &) = delete;

    // False when the file cannot be made beside its place (ErrorString).
    bool Open();
    // False when not every byte was taken; the file will not be committed.
    bool Write(const QByteArray &bytes);
    // Puts the file in its place when every byte is on the disk; otherwise
    // removes it and returns false. Without Commit the destructor removes it.
    bool Commit();
    // What went wrong, in the file engine's words; empty when nothing did.
    QString ErrorString() const;
    QString FileName() const { return m_file.fileName(); }

    // The file written in one go: Open, Write and Commit.
    static bool WriteWhole(const QString &fileName, const QByteArray &bytes, QString *error = nullptr);

private:
    QSaveFile m_file;
    qint64 m_written = 0;
    bool m_short = false;
};
