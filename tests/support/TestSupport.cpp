/*
 * Puts the process-wide state back to a known start before a test and offers small checks on
 * message boxes, text boxes and started programs. The last two functions belong together: one
 * writes a shell script that records its arguments, the other reads that record back by the same
 * folder and name.
 */
#include "TestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QTableView>

#include <QtTest>

#include "Clock.h"
#include "Globals.h"
#include "GridWheel.h"
#include "MessageBox.h"

void resetProcessState(const QDateTime &now)
{
    MessageBox::setScripted(true);
    // qFail records the failure and returns, so the code that asked still needs an answer; it gets
    // No or Cancel and carries on.
    MessageBox::setUnansweredHandler([](const MessageBox::Shown &box) {
        QTest::qFail(qPrintable(QStringLiteral("a question nobody answered: ") + box.text), __FILE__, __LINE__);
        return box.buttons == MessageBox::YesNo ? MessageBox::AnswerNo : MessageBox::AnswerCancel;
    });
    if (now.isValid())
        Clock::setFixed(now);
    else
        Clock::reset();

    resetProcessValues();
    HookedGrid = nullptr;
}

QStringList shownTexts()
{
    QStringList texts;
    for (const MessageBox::Shown &box : MessageBox::shown())
        texts << box.text;
    return texts;
}

bool allInputsLocked(const QWidget &window)
{
    // The search includes nested children; a window without text boxes counts as locked.
    for (const QLineEdit *box : window.findChildren<QLineEdit *>())
        if (!box->isReadOnly())
            return false;
    return true;
}

bool writeArgumentRecorder(const QString &folder, const QString &name)
{
    QFile stub(folder + QLatin1Char('/') + name);
    if (!stub.open(QIODevice::WriteOnly))
        return false;
    // Written whole under another name, so a reader never sees half of it.
    stub.write("#!/bin/sh\n: > \"$0.tmp\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.tmp\"; done\n"
               "mv \"$0.tmp\" \"$0.args\"\n");
    stub.close();
    return stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList recordedArguments(const QString &folder, const QString &name)
{
    QFile in(folder + QLatin1Char('/') + name + QStringLiteral(".args"));
    if (!in.open(QIODevice::ReadOnly))
        return {QStringLiteral("<nothing recorded>")};
    // Arguments a and b are stored as "a\nb\n" and split into a, b and an empty entry, which is
    // dropped. A start without arguments gives an empty list.
    QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    lines.removeLast(); // after the last newline
    return lines;
}
