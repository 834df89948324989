/*
 * Inspects a diary's database file as raw bytes, without attaching it, and sorts it into whole,
 * damaged, of a newer on-disk structure, or holding no diary. Check first validates the header
 * page, read on its own. It then rereads the file from the start, page by page, into one reused
 * buffer, checking each page's type and self-number and looking for the diary table's name. The
 * first failure returns at once with a Swedish reason, so the order of the checks decides which
 * reason a file gets. A file that is both older and cut short is reported as older.
 * NewerEngineText supplies the message shown for the NewerEngine outcome.
 */
#include "backup/DiaryFile.h"

#include <QFile>
#include <QtEndian>

namespace
{
// The database engine's page layout (on-disk structure 12): every page
// begins with its type at byte 0 and its own number at byte 12; the
// header page holds the page size at 16 and the structure version at 18,
// and the first page inventory (page 1) the count of pages in use at 24.
constexpr int pageTypeAt = 0;
constexpr int pageNumberAt = 12;
constexpr int pageSizeAt = 16;
constexpr int odsAt = 18;
constexpr int pagesUsedAt = 24;
constexpr quint8 headerPage = 1;
constexpr quint8 inventoryPage = 2;
constexpr quint8 lastPageType = 10;
// The high bit marks the version word as valid and the remaining bits hold the structure version,
// so 0x800C reads as version 12.
constexpr quint16 odsFirebirdFlag = 0x8000;
constexpr quint16 engineOds = 12;

// Reads little-endian and needs at least at+2 bytes in page, which both the 1024-byte header read
// and the full-page buffer provide.
quint16 word(const QByteArray &page, int at)
{
    return qFromLittleEndian<quint16>(page.constData() + at);
}

quint32 longWord(const QByteArray &page, int at)
{
    return qFromLittleEndian<quint32>(page.constData() + at);
}

DiaryFile::TCheck damaged(const QString &reason)
{
    return {DiaryFile::TState::Damaged, reason};
}
}

namespace DiaryFile
{
TCheck Check(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return damaged(QStringLiteral("filen kan inte läsas: %1").arg(file.errorString()));
    const qint64 size = file.size();
    if (size == 0)
        return damaged(QStringLiteral("filen är tom"));
    // 1024 bytes is the smallest accepted page size and covers every header field read here.
    const QByteArray head = file.read(1024);
    if (head.size() < 1024 || quint8(head.at(pageTypeAt)) != headerPage)
        return damaged(QStringLiteral("filen börjar inte med en databas huvudsida"));
    const quint16 pageSize = word(head, pageSizeAt);
    // Accepts a power of two of at least 1024: 4096 gives 4096 & 4095 == 0 and passes, while 3000
    // gives 3000 & 2999 != 0 and fails.
    if (pageSize < 1024 || (pageSize & (pageSize - 1)) != 0)
        return damaged(QStringLiteral("huvudsidans sidstorlek %1 är ogiltig").arg(pageSize));
    const quint16 ods = word(head, odsAt);
    if (!(ods & odsFirebirdFlag))
        return damaged(QStringLiteral("huvudsidan har ingen giltig version (%1)").arg(ods));
    // A newer structure is not damage, so it gets its own state; for example 0x800D gives 13 > 12.
    if ((ods & ~odsFirebirdFlag) > engineOds)
        return {TState::NewerEngine, QStringLiteral("filen har version %1 av databasens format, databasmotorn läser version %2")
                                         .arg(ods & ~odsFirebirdFlag)
                                         .arg(engineOds)};
    if ((ods & ~odsFirebirdFlag) < engineOds)
        return damaged(QStringLiteral("filen har den äldre version %1 av databasens format").arg(ods & ~odsFirebirdFlag));
    // With 4096-byte pages, a file of 12288 bytes holds 3 pages, while one of 12000 bytes fails
    // here.
    if (size % pageSize != 0)
        return damaged(QStringLiteral("filens storlek %1 byte är inte ett helt antal sidor om %2 byte").arg(size).arg(pageSize));
    const qint64 pages = size / pageSize;
    if (pages < 2)
        return damaged(QStringLiteral("filen har bara huvudsidan"));

    // Every page is read once; a diary of twenty years is some 20 MB.
    if (!file.seek(0))
        return damaged(file.errorString());
    QByteArray page(pageSize, Qt::Uninitialized);
    bool namesDiary = false;
    const QByteArray diaryTable("TRAININGSESSION");
    // Page 0 is read again in this loop, so its type and number field are checked as well, and its
    // number must be 0.
    for (qint64 number = 0; number < pages; ++number) {
        if (file.read(page.data(), pageSize) != pageSize)
            return damaged(QStringLiteral("sidan %1 kan inte läsas").arg(number));
        const quint8 type = quint8(page.at(pageTypeAt));
        // Page 1 is checked before the all-zero skip, so a zeroed page 1 fails as no inventory. A
        // used count beyond the pages present, such as 500 in a 300-page file, means the tail is
        // missing.
        if (number == 1) {
            if (type != inventoryPage)
                return damaged(QStringLiteral("sidan 1 är ingen sidförteckning"));
            const quint32 used = longWord(page, pagesUsedAt);
            if (used > quint32(pages))
                return damaged(QStringLiteral("filen har %1 sidor men %2 är använda: den är avkortad").arg(pages).arg(used));
        }
        // A page never used is all zeros: it has no type and no number.
        if (type == 0)
            continue;
        if (type > lastPageType)
            return damaged(QStringLiteral("sidan %1 har en okänd typ (%2)").arg(number).arg(type));
        // Each page records its own position, so page 7 holding the number 9 fails here.
        if (longWord(page, pageNumberAt) != quint32(number))
            return damaged(QStringLiteral("sidan %1 bär numret %2").arg(number).arg(longWord(page, pageNumberAt)));
        // A plain byte search over the whole page; once the name is found the search stops, but
        // the remaining pages are still checked.
        if (!namesDiary && page.contains(diaryTable))
            namesDiary = true;
    }
    // A file whose pages pass but never name the table is NoDiary, not Damaged.
    if (!namesDiary)
        return {TState::NoDiary, QStringLiteral("dagbokens tabeller saknas")};
    // A default TCheck is Whole with an empty reason.
    return {};
}

// The path is inserted into the fixed Swedish text.
QString NewerEngineText(const QString &path)
{
    return QStringLiteral("Dagboken %1 är skriven av en nyare version av databasmotorn än den Ternvall använder och kan "
                          "inte öppnas här. Den är inte skadad: öppna den med den nyare versionen. Ingenting har ändrats.")
        .arg(path);
}
}
