#pragma once

#include <QObject>

class QSocketNotifier;

// The signals that ask the program to end - SIGTERM (a logout, a shutdown,
// a plain kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (its terminal
// closed) - handed to the event loop as EndRequested, so that the program
// ends there the way its own "&Avsluta" ends it.
//
// The database engine takes SIGINT and SIGTERM for itself when it attaches
// its first database: its handlers detach every database and leave the
// process running without them. CatchAgain takes the signals back from any
// handler that replaced this object's; run it after a database was attached.
//
// A signal that was ignored when the program started (as under nohup)
// stays ignored. One object at a time. Destroying it gives the signals it
// handled their default handling again.
class TEndSignals final : public QObject
{
    Q_OBJECT

public:
    explicit TEndSignals(QObject *parent = nullptr);
    ~TEndSignals() override;

    // Gives each of the signals whose handling another handler took over
    // the program's handling again; true when any was taken back. False,
    // doing nothing, while no object exists.
    static bool CatchAgain();
    // Whether every one of the signals is handled as the program wants.
    static bool Caught();

signals:
    // Emitted from the event loop, once per signal received.
    void EndRequested(int signalNumber);

private:
    void ReadSignals();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};
