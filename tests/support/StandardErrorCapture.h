/*
 * Points descriptor 2 at a temporary file from construction until text() or the destructor puts it
 * back, so output through stdio and direct writes to the descriptor both land in the file.
 */
#pragma once
// What the code under test writes to standard error while it lives.
#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        std::fflush(stderr);
        if (m_file.open()) {
            m_saved = ::dup(STDERR_FILENO);
            ::dup2(m_file.handle(), STDERR_FILENO);
        }
    }
    ~StandardErrorCapture() { restore(); }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        std::fflush(stderr);
        // Runs from text() and again from the destructor; -1 marks the descriptor as already put
        // back.
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};
