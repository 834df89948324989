#include "backup/BackupRun.h"

#include "foundation/Exceptions.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

TBackupRun::TBackupRun(const QString &diaryPath, TWork work, QObject *parent) : QObject(parent), m_diaryPath(diaryPath)
{
    m_thread.reset(QThread::create([this, work = std::move(work)] {
        const TProgress progress = [this](int percent, const QString &text) { emit Progress(percent, text); };
        try {
            work(progress);
        } catch (const EException &e) {
            m_failure = e.Message();
        } catch (const std::exception &e) {
            m_failure = QString::fromLocal8Bit(e.what());
        }
    }));
    // The thread's end is seen in this object's thread, after everything
    // the work wrote.
    connect(m_thread.get(), &QThread::finished, this, [this] {
        m_finished = true;
        emit Finished();
    });
    m_thread->start();
}

TBackupRun::~TBackupRun()
{
    m_thread->wait();
}

void TBackupRun::Wait()
{
    if (m_finished)
        return;
    // Not a loop of its own: once the program is ending
    // (QCoreApplication::exit) no new loop runs, and the work is still
    // waited for. The work's end is an event too.
    while (!m_finished)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}
