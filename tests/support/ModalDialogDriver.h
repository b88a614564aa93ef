#pragma once
// The one driver of modal dialogs in the tests: while a routine waits in a
// dialog's own event loop, each dialog that becomes the active modal widget
// is handed once to the test's handler, which answers or closes it.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalDialogDriver : public QObject
{
public:
    using Handler = std::function<void(QWidget *dialog)>;
    using Ready = std::function<bool(QWidget *dialog)>;

    // `ready` holds a dialog back until it has finished loading (a list it
    // fills once shown); by default a dialog is handled as soon as it is active.
    explicit ModalDialogDriver(Handler handle, Ready ready = {});

    // How many dialogs were handed to the handler.
    int handled() const { return m_handled; }

private:
    void poll();

    Handler m_handle;
    Ready m_ready;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    int m_handled = 0;
};

// Real message boxes instead of scripted ones while it lives, each answered
// with its first button; notes which database connections were still open
// while each box waited for the clerk.
class AnsweredMessageBoxes
{
public:
    QStringList texts;
    QList<QStringList> openWhileShown;

    AnsweredMessageBoxes();
    ~AnsweredMessageBoxes();

private:
    ModalDialogDriver m_driver;
};

// The names of the database connections that are open.
QStringList openConnections();
