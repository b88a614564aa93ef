/*
 * Drives the kiosk widgets and judges a sibling program's start by the argument file it leaves
 * behind. The check of one right clicks with opposite rights strings and passes only if the first
 * starts the program and the second is refused. SwipeRights is global and keeps the last string
 * set here.
 */
#include "KioskFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <QtTest>

#include "Globals.h"
#include "MessageBox.h"
#include "TestSupport.h"
#include "Widgets.h"

namespace kiosk_test {

QDateTime rocMoment(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    const QString date = parts.value(0);
    // "1130506" gives 113 + 1911 = 2024, month 05, day 06; a year below 100 needs a leading zero
    // to fill its three digits.
    return QDateTime(QDate(date.left(3).toInt() + 1911, date.mid(3, 2).toInt(), date.right(2).toInt()),
                     QTime::fromString(parts.value(1), QStringLiteral("HH:mm:ss")));
}

void swipeCard(QLineEdit *cardBox, const QString &key)
{
    cardBox->setFocus();
    cardBox->setText(key);
    QTest::keyClick(cardBox, Qt::Key_Return);
}

QStringList siblingStartArguments(KeyedToolBar *toolbar, const QString &folder, const QString &program,
                                  const QString &rights)
{
    QFile recorded(folder + QLatin1Char('/') + program + QStringLiteral(".args"));
    // A file left by an earlier click would otherwise count as a start.
    recorded.remove();
    UserRights.SwipeRights = rights;
    const qsizetype messages = MessageBox::shown().size();
    toolbar->click(program);
    if (MessageBox::shown().size() > messages) {
        // Long enough for a started program to have said so.
        QTest::qWait(100);
        return recorded.exists() ? QStringList{QStringLiteral("<started after a message>")} : QStringList();
    }
    // Silence until qWaitFor times out is returned as text, so that it cannot pass for the empty
    // list of a refusal.
    if (!QTest::qWaitFor([&recorded] { return recorded.exists(); }))
        return {QStringLiteral("<neither started nor refused>")};
    return recordedArguments(folder, program);
}

bool siblingButtonGoesByRight(KeyedToolBar *toolbar, const QString &folder, const QString &program, int position)
{
    // Positions count from 1: for 3, only is "001" and allBut is "110".
    QString only(position, QLatin1Char('0'));
    only[position - 1] = QLatin1Char('1');
    QString allBut(position, QLatin1Char('1'));
    allBut[position - 1] = QLatin1Char('0');
    return siblingStartArguments(toolbar, folder, program, only).value(0) == LaunchSwitch
           && siblingStartArguments(toolbar, folder, program, allBut).isEmpty();
}

} // namespace kiosk_test
