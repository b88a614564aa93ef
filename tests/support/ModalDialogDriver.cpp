/*
 * Answers modal dialogs from a timer, which still fires while the calling routine is blocked in a
 * dialog's event loop. The message box class plugs a readiness test and a clicking handler into
 * the driver, and turns scripted boxes off until it is destroyed.
 */
#include "ModalDialogDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSqlDatabase>

#include "MessageBox.h"

ModalDialogDriver::ModalDialogDriver(Handler handle, Ready ready)
    : m_handle(std::move(handle)), m_ready(std::move(ready))
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalDialogDriver::poll);
    m_timer.start();
}

void ModalDialogDriver::poll()
{
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog || dialog == m_last || !dialog->isVisible() || (m_ready && !m_ready(dialog)))
        return;
    // Recorded before the handler runs, because the handler may destroy the dialog; the QPointer
    // then becomes null.
    m_last = dialog;
    ++m_handled;
    if (m_handle)
        m_handle(dialog);
}

AnsweredMessageBoxes::AnsweredMessageBoxes()
    : m_driver(
        [this](QWidget *dialog) {
            auto *box = static_cast<QMessageBox *>(dialog);
            texts << box->text();
            // Taken before the click, which ends the box's wait.
            openWhileShown << openConnections();
            box->buttons().first()->click();
        },
        [](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            return box && !box->buttons().isEmpty();
        })
{
    MessageBox::setScripted(false);
}

AnsweredMessageBoxes::~AnsweredMessageBoxes()
{
    MessageBox::setScripted(true);
}

QStringList openConnections()
{
    QStringList open;
    // Passing false keeps the lookup from opening a closed connection, which would then be listed
    // as open.
    for (const QString &name : QSqlDatabase::connectionNames())
        if (QSqlDatabase::database(name, false).isOpen())
            open << name;
    return open;
}
