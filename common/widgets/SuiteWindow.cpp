#include "SuiteWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

SuiteWindow::SuiteWindow(QWidget *parent) : QWidget(parent) { }

bool SuiteWindow::Form_QueryUnload(bool)
{
    return true;
}

void SuiteWindow::stopWithWindow() { }

void SuiteWindow::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    stopWithWindow();
    emit unloaded();
    // The program ends with its window; with no event loop running (tests)
    // there is nothing to end.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void SuiteWindow::Unload()
{
    if (m_unloaded)
        return;
    m_unloading = true;
    close();
    Form_Unload(); // when the window was never shown, close() sends no event
}

void SuiteWindow::closeEvent(QCloseEvent *event)
{
    if (!m_unloading) {
        // Only the user's own close (the close box) asks; the system's does not.
        if (m_busy || !Form_QueryUnload(event->spontaneous())) {
            event->ignore();
            return;
        }
    }
    event->accept();
    Form_Unload();
}

bool SuiteWindow::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) {
        Form_Activate();
    } else if (event->type() == QEvent::Show && FirstActivation) {
        // Without a window manager the window may never be activated: its
        // first showing stands in for the first activation.
        QTimer::singleShot(0, this, [this] {
            if (FirstActivation)
                Form_Activate();
        });
    }
    return result;
}
