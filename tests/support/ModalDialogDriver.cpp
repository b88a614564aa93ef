#include "ModalDialogDriver.h"

#include <QApplication>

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
    m_last = dialog;
    ++m_handled;
    if (m_handle)
        m_handle(dialog);
}
