/*
 * Asks the user a question in a modal box and turns the button pressed into an Answer, or, in
 * scripted mode, answers without creating a widget. Scripted boxes are recorded first, then
 * answered from the queue, by the plain OK rule, by the handler, or by the last button, in that
 * order. The mode, queue, record and handler are shared by all callers. Switch the mode before
 * queuing answers, since switching empties the queue.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
bool g_scripted = false;
// Used oldest first by whichever box comes next, without a check against its buttons: a queued
// AnswerYes is spent on an OK box shown before the question it was meant for.
QList<MessageBox::Answer> g_answers;
QList<MessageBox::Shown> g_shown;

MessageBox::UnansweredHandler g_unanswered;

// The button Escape picks: Cancel, or the last one.
MessageBox::Answer lastAnswer(MessageBox::Buttons buttons)
{
    switch (buttons) {
    case MessageBox::YesNo:
        return MessageBox::AnswerNo;
    case MessageBox::YesNoCancel:
    case MessageBox::OKCancel:
        return MessageBox::AnswerCancel;
    case MessageBox::OK:
        break;
    }
    return MessageBox::AnswerOK;
}
} // namespace

MessageBox::Answer MessageBox::show(const QString &text, const QString &title, Icon icon, Buttons buttons,
                                    QWidget *parent, int defaultButton)
{
    if (g_scripted) {
        const Shown box{text, title, icon, buttons};
        // Recorded before an answer is chosen, so the handler already finds this box in shown().
        g_shown.append(box);
        if (!g_answers.isEmpty())
            return g_answers.takeFirst();
        if (buttons == OK)
            return AnswerOK;
        if (g_unanswered)
            return g_unanswered(box);
        qWarning("MessageBox: unanswered scripted question: %s", qPrintable(text));
        return lastAnswer(buttons);
    }

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setText(text);
    box.setWindowTitle(title);
    switch (icon) {
    case NoIcon:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Question:
        box.setIcon(QMessageBox::Question);
        break;
    }

    // Kept in the order added; the refusing button must come last, because Escape and the fallback
    // below take the last entry, as lastAnswer() does.
    QList<QPair<QPushButton *, Answer>> map;
    auto add = [&](const QString &caption, QMessageBox::ButtonRole role, Answer answer) {
        map.append({box.addButton(caption, role), answer});
    };
    switch (buttons) {
    case OK:
        add(QStringLiteral("確定"), QMessageBox::AcceptRole, AnswerOK);
        break;
    case OKCancel:
        add(QStringLiteral("確定"), QMessageBox::AcceptRole, AnswerOK);
        add(QStringLiteral("取消"), QMessageBox::RejectRole, AnswerCancel);
        break;
    case YesNo:
        add(QStringLiteral("是"), QMessageBox::YesRole, AnswerYes);
        add(QStringLiteral("否"), QMessageBox::NoRole, AnswerNo);
        break;
    case YesNoCancel:
        add(QStringLiteral("是"), QMessageBox::YesRole, AnswerYes);
        add(QStringLiteral("否"), QMessageBox::NoRole, AnswerNo);
        add(QStringLiteral("取消"), QMessageBox::RejectRole, AnswerCancel);
        break;
    }
    // Counted from 1 and clamped: with YesNo, 0 gives index 0 (Yes), while 2 and 5 both give index
    // 1 (No).
    const int def = qBound(1, defaultButton, int(map.size())) - 1;
    box.setDefaultButton(map.at(def).first);
    // Escape picks Cancel, or the last button (No) when there is none.
    box.setEscapeButton(map.last().first);
    box.exec();
    for (const auto &entry : map)
        if (box.clickedButton() == entry.first)
            return entry.second;
    return map.last().second;
}

void MessageBox::setScripted(bool on)
{
    g_scripted = on;
    g_answers.clear();
    g_shown.clear();
}

bool MessageBox::scripted()
{
    return g_scripted;
}

void MessageBox::setUnansweredHandler(UnansweredHandler handler)
{
    g_unanswered = std::move(handler);
}

void MessageBox::setNextAnswer(Answer answer)
{
    g_answers.append(answer);
}

QList<MessageBox::Shown> &MessageBox::shown()
{
    return g_shown;
}

// Returns a copy; with nothing recorded, an empty OK box stands in.
MessageBox::Shown MessageBox::last()
{
    return g_shown.isEmpty() ? Shown{QString(), QString(), NoIcon, OK} : g_shown.last();
}

// The mode and the handler stay as they are.
void MessageBox::clear()
{
    g_answers.clear();
    g_shown.clear();
}
