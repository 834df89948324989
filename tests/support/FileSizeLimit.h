#pragma once

// A full disk for the length of a scope, without root: the process may not
// make any file larger than the given size (RLIMIT_FSIZE), so a write past
// it fails with EFBIG, as a write to a full disk fails with ENOSPC. The
// signal the kernel sends with such a write is ignored meanwhile, so the
// write only fails. Files that stay below the size are written as usual.
//
// Every file of the process is limited, the diary's database too: a test
// lets the diary be read before it sets the limit.

#include <sys/resource.h>

#include <csignal>

class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        m_ok = getrlimit(RLIMIT_FSIZE, &m_before) == 0;
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        if (m_ok) {
            rlimit limited = m_before;
            limited.rlim_cur = bytes;
            m_ok = setrlimit(RLIMIT_FSIZE, &limited) == 0;
        }
    }
    ~TFileSizeLimit()
    {
        if (m_ok)
            setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

    // False when the limit could not be set; the test then has no full disk.
    bool Active() const { return m_ok; }

private:
    rlimit m_before{};
    void (*m_signal)(int) = SIG_DFL;
    bool m_ok = false;
};
