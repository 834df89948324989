/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal through a pipe. The handler writes the signal
 * number as one byte to the non-blocking write end; a socket notifier on the read end wakes the
 * event loop, and ReadSignals emits EndRequested once per byte. File-scope state, shared by the
 * handler and the object, holds the write end, the one live instance and which signals were
 * ignored at start. CatchAgain and Caught compare each signal's current handler with the wanted
 * one; CatchAgain reinstalls the wanted one wherever they differ.
 */
#include "app/EndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int endSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe the handler reports to; -1 while no object
// exists.
volatile std::sig_atomic_t reportTo = -1;
TEndSignals *instance = nullptr;
// The signals that were ignored when the program started (as under nohup);
// they stay ignored.
bool ignoredAtStart[std::size(endSignals)] = {};

// Only what is safe in a signal handler: one byte into the pipe. The event
// loop reads it. A full pipe already holds a request to end.
extern "C" void onEndSignal(int signalNumber)
{
    // errno is restored because write in the handler may change it under the code the signal
    // interrupted.
    const int savedErrno = errno;
    const int fd = reportTo;
    if (fd >= 0) {
        // SIGTERM, SIGINT and SIGHUP have small numbers, so one byte carries the number unchanged.
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

using THandler = void (*)(int);

THandler handlerOf(int signalNumber)
{
    struct sigaction current = {};
    // A handler set with SA_SIGINFO reads as nullptr. It then equals neither SIG_IGN nor
    // onEndSignal, so CatchAgain replaces it.
    if (sigaction(signalNumber, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO))
        return nullptr;
    return current.sa_handler;
}

THandler wanted(std::size_t index)
{
    return ignoredAtStart[index] ? SIG_IGN : onEndSignal;
}

void install(int signalNumber, THandler handler)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes slow system calls the signal interrupts, instead of failing them with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}
}

TEndSignals::TEndSignals(QObject *parent) : QObject(parent)
{
    // When the pipe cannot be made, no handler is installed and instance stays null. CatchAgain
    // and Caught then return false, and the destructor returns at once.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TEndSignals::ReadSignals);
    reportTo = m_pipe[1];
    instance = this;
    for (std::size_t i = 0; i < std::size(endSignals); ++i) {
        // The ignore state is read before installing, since install overwrites it.
        ignoredAtStart[i] = handlerOf(endSignals[i]) == SIG_IGN;
        install(endSignals[i], wanted(i));
    }
}

TEndSignals::~TEndSignals()
{
    if (instance != this)
        return;
    for (const int signalNumber : endSignals) {
        // Only handlers that are still onEndSignal are reset; a handler installed by others is
        // left in place.
        if (handlerOf(signalNumber) == onEndSignal)
            install(signalNumber, SIG_DFL);
    }
    reportTo = -1;
    instance = nullptr;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

bool TEndSignals::CatchAgain()
{
    if (!instance)
        return false;
    bool taken = false;
    for (std::size_t i = 0; i < std::size(endSignals); ++i) {
        if (handlerOf(endSignals[i]) != wanted(i)) {
            install(endSignals[i], wanted(i));
            taken = true;
        }
    }
    return taken;
}

bool TEndSignals::Caught()
{
    if (!instance)
        return false;
    for (std::size_t i = 0; i < std::size(endSignals); ++i) {
        if (handlerOf(endSignals[i]) != wanted(i))
            return false;
    }
    return true;
}

void TEndSignals::ReadSignals()
{
    unsigned char bytes[16];
    ssize_t count = 0;
    // The non-blocking read returns -1 once the pipe is empty, which ends the loop; each read
    // takes up to 16 bytes.
    while ((count = ::read(m_pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit EndRequested(bytes[i]);
    }
}
