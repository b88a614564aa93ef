#pragma once
// What every main window of the suite does alike, whatever it shows: the
// first activation (its first showing stands in where no window manager
// activates it), the busy flag that keeps close requests out while a routine
// runs, the question the user's own close may ask, and unloading, which ends
// the program.
#include <QWidget>

class SuiteWindow : public QWidget
{
    Q_OBJECT
public:
    bool FirstActivation = true;

    // Runs on every activation; a window loads on the first one only.
    virtual void Form_Activate() = 0;
    // The window unloads itself: no question, the program ends.
    void Unload();
    bool isUnloaded() const { return m_unloaded; }
    // A routine of the window is running (no re-entry).
    bool isBusy() const { return m_busy; }

signals:
    // The window has unloaded; the program ends.
    void unloaded();

protected:
    explicit SuiteWindow(QWidget *parent = nullptr);

    // Whether a close request goes on; `fromUser`: the close box, not the
    // program or the system. By default nothing is asked.
    virtual bool Form_QueryUnload(bool fromUser);
    // Stops what runs with the window (timers, sounds) as it unloads.
    virtual void stopWithWindow();
    void Form_Unload();

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    bool m_busy = false;
    bool m_unloaded = false;

private:
    bool m_unloading = false;
};
