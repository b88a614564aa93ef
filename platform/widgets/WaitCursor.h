#pragma once
// The hourglass, letting pending events run, and the busy flag that keeps a
// data routine from being entered again while it runs.

// Shows the wait cursor for the lifetime of the object.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Lets pending window events run, but no user input: a key or click queued
// meanwhile waits until the running routine has returned.
void pumpEvents();

// Sets a flag for its lifetime; `acquired()` is false when the flag was
// already set, i.e. another routine is running.
class BusyGuard
{
public:
    explicit BusyGuard(bool &flag) : m_flag(flag), m_acquired(!flag)
    {
        if (m_acquired)
            m_flag = true;
    }
    ~BusyGuard()
    {
        if (m_acquired)
            m_flag = false;
    }
    bool acquired() const { return m_acquired; }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    bool &m_flag;
    bool m_acquired;
};
