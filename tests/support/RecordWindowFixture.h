#pragma once
// What the tests of the two clock-record windows share: the window opened on
// a seeded temporary database and waited for until its first activation is
// over, keys pressed where the clerk's focus is, and the texts of the message
// boxes shown. Each test's init() calls resetProcessState (TestSupport.h).
#include <QDateTime>
#include <QStringList>
#include <QtTest>

#include <memory>

#include "Globals.h"
#include "TestSupport.h"

class QWidget;

namespace record_window_test {

// A key as the clerk presses it: it starts at the focused control of `window`.
void press(QWidget &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);


// A record window of type `Form` on a temporary database that `seed` fills
// (false when it could not); the program's connection points at it.
template <typename Form>
struct WindowFixture {
    TempDatabase temp;
    bool seeded = false;
    std::unique_ptr<Form> form;

    template <typename Seed>
    explicit WindowFixture(Seed seed)
    {
        seeded = temp.isValid() && seed(temp);
        ConnectionString = temp.connectionString();
    }

    // Shows the window and waits for its first activation to finish; false
    // when the database could not be made or seeded.
    bool open()
    {
        if (!seeded)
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
