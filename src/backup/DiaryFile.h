#pragma once

#include <QString>

// What can be told of a diary's database file from its bytes alone, before
// the database engine attaches it: the engine writes to every file it
// attaches (the count of attachments in the header, the transaction pages),
// also to one it then finds damaged or that holds no diary.
namespace DiaryFile
{
enum class TState
{
    Whole,       // nothing found wrong
    Damaged,     // not a whole database: empty, cut short, a page broken
    NewerEngine, // whole, but of an on-disk structure newer than this engine's
    NoDiary,     // a whole database that holds no diary's tables
};

struct TCheck
{
    TState state = TState::Whole;
    QString reason; // why, in Swedish; empty when whole
};

// Reads the file: the header page's type, page size and on-disk structure
// version, the file's size against the pages it records as used, the type
// and number of every page, and whether the diary's tables are named in it.
// A file that cannot be read is Damaged with why.
TCheck Check(const QString &path);

// The message for a diary of a newer on-disk structure, which nothing may
// replace: it needs the newer engine, and nothing was changed.
QString NewerEngineText(const QString &path);
}
