#pragma once

#include <QHash>

// Entries gathered by session number, with the lowest and highest of their
// numbers, so that one query over that range of keys reads what they need.
template <class T> struct TSessionGroup
{
    QHash<int, T *> bySession;
    int low = 0;
    int high = 0;

    void Add(T *activity)
    {
        const int nr = activity->GetSessionNr();
        if (bySession.isEmpty() || nr < low)
            low = nr;
        if (bySession.isEmpty() || nr > high)
            high = nr;
        bySession.insert(nr, activity);
    }
};
