#pragma once
// What the tests of the two record windows share: the process state reset
// before each test, the window opened on a seeded temporary database and
// waited for until its first activation is over, keys pressed where the
// clerk's focus is, and the texts of the message boxes shown.
#include <QDateTime>
#include <QStringList>
#include <QtTest>

#include <memory>

#include "Globals.h"
#include "TestSupport.h"

class QWidget;

namespace record_window_test {

// Scripted message boxes, the clock fixed at `now`, an empty employee
// record and no picker search text.
void resetProcess(const QDateTime &now);

// A key as the clerk presses it: it starts at the focused control of `window`.
void press(QWidget &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The texts of the message boxes shown so far, in order.
QStringList shownTexts();

// A record window of type `Form` on a temporary database that `seed` fills;
// the program's connection points at it.
template <typename Form>
struct WindowFixture {
    TempDatabase temp;
    std::unique_ptr<Form> form;

    template <typename Seed>
    explicit WindowFixture(Seed seed)
    {
        seed(temp);
        ConnectionString = temp.connectionString();
    }

    // Shows the window and waits for its first activation to finish.
    bool open()
    {
        if (!temp.isValid())
            return false;
        form = std::make_unique<Form>();
        form->show();
        return QTest::qWaitForWindowActive(form.get()) && QTest::qWaitFor([this] { return !form->FirstActivation; })
               && !form->isBusy();
    }
    Form &operator*() { return *form; }
    Form *operator->() { return form.get(); }
};

} // namespace record_window_test
