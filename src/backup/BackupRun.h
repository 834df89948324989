#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;

// One backup or restore of a diary run in a thread of its own, so that the
// windows stay painted and answer while the engine works. The work gets a
// progress function it may call from its thread; the progress reaches the
// object's owner through `Progress`, queued to the owner's thread.
//
// The work makes its own connections and service handles in its thread and
// ends them there, so that the diary is let go when it ends. The object
// waits for its thread when it is destroyed.
class TBackupRun : public QObject
{
    Q_OBJECT

public:
    // Percent done (0..100) and what is being done, in Swedish.
    using TProgress = std::function<void(int percent, const QString &text)>;
    // Raises EException with a Swedish message when it fails.
    using TWork = std::function<void(const TProgress &progress)>;

    // Starts `work` on the diary `diaryPath` at once.
    TBackupRun(const QString &diaryPath, TWork work, QObject *parent = nullptr);
    ~TBackupRun() override;

    QString DiaryPath() const { return m_diaryPath; }
    bool Running() const { return !m_finished; }
    // Returns when the work has ended; the events of the thread that waits
    // go on being handled, but the user's input waits until then.
    void Wait();
    // Why the work failed, in Swedish; empty when it succeeded or runs.
    QString Failure() const { return m_failure; }

signals:
    void Progress(int percent, const QString &text);
    // The work has ended (Failure() tells how); emitted in the owner's
    // thread.
    void Finished();

private:
    QString m_diaryPath;
    std::unique_ptr<QThread> m_thread;
    QString m_failure;      // written by the work's thread before it ends
    bool m_finished = false; // set in the owner's thread
};
