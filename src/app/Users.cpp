/*
 * Holds the current user number (1 to 4), its display name and the diary folder, and builds diary
 * paths as folder plus "Corvale<n>.gdb". SetLocation checks the file of the current number, so the
 * number must be set before the location for the right diary to be tested.
 */
#include "app/Users.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/DbClient.h"

#include <QFileInfo>

void TUsers::SetNumber(int number)
{
    if (number < 1)
        throw EUsers(QStringLiteral("Users 01"));
    if (number > 4)
        throw EUsers(QStringLiteral("Users 02"));
    // Setting the same number again leaves the name as it is.
    if (number != m_number) {
        m_number = number;
        m_name = QStringLiteral("Användare %1").arg(number);
    }
}

void TUsers::SetLocation(const QString &folder)
{
    // For example "/data" becomes "/data/", so GetDbPath for user 2 gives "/data/Corvale2.gdb".
    const QString location = WithSeparator(folder);
    // A folder that merely carries the file's name holds no diary.
    if (!IsRemote(location) && !QFileInfo(location + GetDbFileName()).isFile())
        throw EUsers(QStringLiteral("Users 04"));
    m_location = location;
}

QString TUsers::GetDbFileName() const
{
    return QStringLiteral("Corvale%1.gdb").arg(m_number);
}

QString TUsers::GetDbPath() const
{
    return m_location + GetDbFileName();
}

// Unlike GetDbPath, this neither uses m_number nor checks that the number lies in range.
QString TUsers::GetDbPathOf(int number) const
{
    return m_location + QStringLiteral("Corvale%1.gdb").arg(number);
}

bool TUsers::IsRemote(const QString &location)
{
    return DbOnServer(location);
}

QString TUsers::WithSeparator(const QString &folder)
{
    // An empty folder stays empty, so the path is the bare file name, which is resolved against
    // the current directory.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}
