#pragma once
// What the tests of the two card-swipe kiosks share: station moments written
// as the kiosks show them, a card swiped into the card box, and the sibling
// button clicked with given rights.
#include <QDateTime>
#include <QString>
#include <QStringList>

class KeyedToolBar;
class QLineEdit;

namespace kiosk_test {

// "1130506 20:00:59" (RocDate, time) as a moment of the fixed clock.
QDateTime rocMoment(const QString &text);

// The key typed or swiped into the card box, then Enter.
void swipeCard(QLineEdit *cardBox, const QString &key);

// Clicks the button of `program` on `toolbar` with `rights` as the swipe
// rights, and returns the arguments the recorder `program` in `folder`
// (writeArgumentRecorder) was started with; empty when nothing was started.
QStringList siblingStartArguments(KeyedToolBar *toolbar, const QString &folder, const QString &program,
                                  const QString &rights);
// Whether the button goes by swipe right `position`: rights with only that
// position granted start `program`, rights with all but that one do not.
bool siblingButtonGoesByRight(KeyedToolBar *toolbar, const QString &folder, const QString &program, int position);

} // namespace kiosk_test
