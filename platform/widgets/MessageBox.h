#pragma once
// Message boxes as the programs use them: text, title, icon and a button set,
// with Chinese captions. Tests switch to scripted mode: nothing is shown, the
// answers come from a queue and every box is recorded.
#include <QList>
#include <QString>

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
    static Answer show(const QString &text, const QString &title, Icon icon = NoIcon,
                       Buttons buttons = OK, QWidget *parent = nullptr, int defaultButton = 1);

    // Scripted mode (tests).
    static void setScripted(bool on);
    static bool scripted();
    static void setNextAnswer(Answer answer);
    static QList<Shown> &shown();
    static Shown last();
    static void clear();
};
