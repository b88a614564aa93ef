#pragma once
// What the tests of the windows share: the window opened on
// a seeded temporary database and waited for until its first activation is
// over, and keys pressed where the clerk's focus is.
#include <QDateTime>
#include <QStringList>
#include <QtTest>

#include <memory>
#include <type_traits>
#include <utility>

#include "Globals.h"
#include "TestSupport.h"

class QWidget;

namespace record_window_test {

// The reset of the process-wide state (resetProcessState), the clock at `now`.
inline void resetProcess(const QDateTime &now) { resetProcessState(now); }

// A key as the clerk presses it: it starts at the focused control of `window`.
void press(QWidget &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);


// A window of type `Form` on a temporary database that `seed` fills; a seed
// returns false, or fails the test, when it could not. The program's
// connection points at the database.
template <typename Form>
struct WindowFixture {
    TempDatabase temp;
    bool seeded = false;
    std::unique_ptr<Form> form;

    template <typename Seed>
    explicit WindowFixture(Seed seed)
    {
        if (!temp.isValid())
            return;
        if constexpr (std::is_void_v<std::invoke_result_t<Seed, TempDatabase &>>) {
            seed(temp);
            seeded = !QTest::currentTestFailed();
        } else {
            seeded = seed(temp);
        }
        ConnectionString = temp.connectionString();
    }

    // Shows the window, made from `args`, and waits for its first
    // activation to finish; false when the database could not be made or
    // seeded.
    template <typename... Args>
    bool open(Args &&...args)
    {
        if (!seeded)
            return false;
        form = std::make_unique<Form>(std::forward<Args>(args)...);
        form->show();
        return QTest::qWaitForWindowActive(form.get()) && QTest::qWaitFor([this] { return !form->FirstActivation; })
               && !form->isBusy();
    }
    Form &operator*() { return *form; }
    Form *operator->() { return form.get(); }
};

} // namespace record_window_test
