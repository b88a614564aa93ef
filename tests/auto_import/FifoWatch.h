#pragma once
// A named pipe put where the import expects a file, and a thread on its
// other end that counts whoever opens it from this end. An open of a pipe
// waits for its other end: the thread answers each one, so that a program
// opening the pipe is counted instead of frozen, and the test fails instead
// of hanging.
#include <QFile>
#include <QString>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class FifoWatch
{
public:
    // Whom the watch counts: programs that open the pipe to read it, or to
    // write to it.
    enum Side { Readers, Writers };

    FifoWatch(const QString &path, Side side) : m_path(QFile::encodeName(path)), m_side(side)
    {
        m_made = ::mkfifo(m_path.constData(), 0644) == 0;
        if (!m_made)
            return;
        m_thread = std::thread([this] {
            for (;;) {
                const int fd = ::open(m_path.constData(), m_side == Readers ? O_WRONLY : O_RDONLY);
                if (fd < 0)
                    return;
                if (m_stopping) {
                    ::close(fd);
                    return;
                }
                ++m_opened;
                if (m_side == Writers) {
                    char buffer[256];
                    while (::read(fd, buffer, sizeof buffer) > 0) {
                    }
                }
                ::close(fd);
            }
        });
    }

    ~FifoWatch()
    {
        if (!m_made)
            return;
        m_stopping = true;
        // Both ends of our own (Linux opens a pipe for both at once without
        // waiting) end the thread's wait, now or when it gets to it.
        const int fd = ::open(m_path.constData(), O_RDWR);
        m_thread.join();
        if (fd >= 0)
            ::close(fd);
    }

    FifoWatch(const FifoWatch &) = delete;
    FifoWatch &operator=(const FifoWatch &) = delete;

    bool isMade() const { return m_made; }
    int opened() const { return m_opened; }

private:
    QByteArray m_path;
    Side m_side;
    bool m_made = false;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_opened{0};
    std::thread m_thread;
};
