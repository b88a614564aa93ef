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
inline void resetProcess(const QDateTime &now)
{
    resetProcessState(now);
}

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

// The query grid's keys in `column` (the last when -1), top to bottom.
template <typename Window>
QStringList listedKeys(Window &w, int column = -1)
{
    const int c = column < 0 ? w.QueryModel->columnCount() - 1 : column;
    QStringList keys;
    for (int r = 0; r < w.QueryModel->rowCount(); ++r)
        keys << w.QueryModel->text(r, c);
    return keys;
}

// The criteria frame's keyword and its two dates, from box `firstDateBox` on.
template <typename Window>
QStringList criteria(Window &w, int firstDateBox = 1)
{
    return {w.txt查詢內容[0]->text(), w.txt查詢內容[size_t(firstDateBox)]->text(),
            w.txt查詢內容[size_t(firstDateBox + 1)]->text()};
}

// Opens the criteria frame, chooses `option`, types the keyword as the clerk
// does (Chinese arrives through the input method, not as key presses), puts
// the dates into the boxes from `firstDateBox` on (a null date stays as it
// is) and runs the criteria by " 確 定 ".
template <typename Window>
void runCriteria(Window &w, int option, const QString &keyword, const QString &start = QString(),
                 const QString &end = QString(), int firstDateBox = 1)
{
    QTest::mouseClick(w.scmd查詢條件, Qt::LeftButton);
    QTest::mouseClick(w.sopt查詢條件[size_t(option)], Qt::LeftButton);
    w.txt查詢內容[0]->setFocus();
    bool ascii = true;
    for (const QChar c : keyword)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(w.txt查詢內容[0], keyword);
    else
        w.txt查詢內容[0]->insert(keyword);
    if (!start.isNull())
        w.txt查詢內容[size_t(firstDateBox)]->setText(start);
    if (!end.isNull())
        w.txt查詢內容[size_t(firstDateBox + 1)]->setText(end);
    QTest::mouseClick(w.scmd確定, Qt::LeftButton);
}

} // namespace record_window_test
