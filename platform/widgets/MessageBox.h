#pragma once
// Message boxes as the programs use them: text, title, icon and a button set,
// with Chinese captions. Tests switch to scripted mode: nothing is shown, the
// answers come from a queue and every box is recorded.
#include <QList>
#include <QString>

#include <functional>

class QWidget;

class MessageBox
{
public:
    enum Icon { NoIcon, Information, Exclamation, Critical, Question };
    enum Buttons { OK, OKCancel, YesNo, YesNoCancel };
    enum Answer { AnswerOK, AnswerCancel, AnswerYes, AnswerNo };

    struct Shown {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
    };

    // Shows the box and returns the button pressed. Escape or the close box
    // answer Cancel, or No when there is no Cancel button.
    static Answer show(const QString &text, const QString &title, Icon icon = NoIcon, Buttons buttons = OK,
                       QWidget *parent = nullptr, int defaultButton = 1);

    // Scripted mode (tests).
    static void setScripted(bool on);
    static bool scripted();
    static void setNextAnswer(Answer answer);
    // A box with a choice (two or more buttons) shown while no answer is
    // queued: `handler` decides, and the tests make it a failure. Without a
    // handler the box warns and takes its last button (No, or Cancel):
    // never a silent Yes.
    using UnansweredHandler = std::function<Answer(const Shown &box)>;
    static void setUnansweredHandler(UnansweredHandler handler);
    static QList<Shown> &shown();
    static Shown last();
    static void clear();
};
