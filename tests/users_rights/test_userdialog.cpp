// The user dialog driven as the administrator does: adding, editing and
// renaming users, the strings it writes (read back as every program reads
// them), its refusals, and a load that failed.
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QtTest>

#include "KeyScript.h"
#include "RightsAreas.h"
#include "UserDialog.h"
#include "UsersFixture.h"
#include "Widgets.h"

using namespace users_test;

namespace {
using Dialog = Window<frm使用者設定>;

// Snapshots of a whole table, taken before and after an action. The fixed order makes two
// snapshots equal whenever the rows are.
const QString Users = QStringLiteral("SELECT * FROM 使用者資料 ORDER BY 使用者");
const QString Details = QStringLiteral("SELECT * FROM 使用者資料明細 ORDER BY 使用者");

// The text arrives as key events, so it passes through the box's own key handling, which setText
// would bypass.
void typeInto(QWidget *box, const QString &text)
{
    box->setFocus();
    QTest::keyClicks(box, text);
}

// A box clicked as the user clicks it.
void click(QCheckBox *box)
{
    // Aims near the left edge at half height, where the indicator is. The centre of a wide box may
    // lie beyond its label, where a click does not toggle it.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Reads the details table, which holds an area's flag and its string of digits. The column goes in
// through arg() because SQL placeholders can't stand for names; the user is bound as a value.
QString areaText(const QString &column, const QString &user, TempDatabase &db)
{
    return db.value(QStringLiteral("SELECT %1 FROM 使用者資料明細 WHERE 使用者 = ?").arg(column), {user});
}

// The same for the users table, which holds the level of each area beside 管理者 and the password.
QString levelText(const QString &column, const QString &user, TempDatabase &db)
{
    return db.value(QStringLiteral("SELECT %1 FROM 使用者資料 WHERE 使用者 = ?").arg(column), {user});
}
} // namespace

// Each test calls resetProcess() itself before building the Dialog, as there is no init() here. It
// then prepares the database if needed, opens the dialog in Add or Edit mode, works it with clicks
// and keys, and checks the messages, the result and the stored rows. Changes to the database that
// the load should meet must come before open(), and an answer must be queued before the save that
// asks for it.
class TestUserDialog : public QObject
{
    Q_OBJECT

private slots:
    // The three expected texts come from different sources: `flag` is the state of the area box,
    // `detail` has one digit for each detail box, and `level` is worked out from `detail`. The
    // clicks are made in list order, which matters because the area box sets all of its details.
    void addingWritesTheStringsOtherProgramsRead_data()
    {
        // Clicks: -1 the area box, i the detail box of index i.
        QTest::addColumn<int>("area");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("level");
        const int payroll = int(RightArea::Payroll), report = int(RightArea::PayrollReport),
                  swipe = int(RightArea::Swipe), system = int(RightArea::SystemMaintenance);
        QTest::newRow("single-box area ticked") << payroll << QList<int>{-1} << "1"
                                                << "1"
                                                << "1";
        QTest::newRow("single-box area untouched") << payroll << QList<int>{} << "0"
                                                   << "0"
                                                   << "0";
        QTest::newRow("area box ticks hidden boxes too") << report << QList<int>{-1} << "1"
                                                         << "11111111"
                                                         << "1";
        // The details don't act back on the area box: three ticks give "11100000" and level "2",
        // while the flag stays "0".
        QTest::newRow("visible boxes only") << report << QList<int>{0, 1, 2} << "0"
                                            << "11100000"
                                            << "2";
        QTest::newRow("area box cleared again") << swipe << QList<int>{-1, -1} << "0"
                                                << "00000000"
                                                << "0";
        // The area box turns all eight on, then index 2 is cleared, which is the third digit:
        // "11011111". The flag stays "1" and the level falls to "2".
        QTest::newRow("area box ticked, Brastin cleared") << swipe << QList<int>{-1, 2} << "1"
                                                          << "11011111"
                                                          << "2";
        // Flag and level part completely here: the area box stays ticked while the level is "0",
        // because no digit of the string is set.
        QTest::newRow("area ticked, every detail cleared") << system << QList<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7} << "1"
                                                           << "00000000"
                                                           << "0";
    }

    void addingWritesTheStringsOtherProgramsRead()
    {
        QFETCH(int, area);
        QFETCH(QList<int>, clicks);
        resetProcess();
        Dialog w;
        QVERIFY(w.open(frm使用者設定::Mode::Add));
        const QString newcomer = QStringLiteral("新同事");

        // The blanks around the name must go before it is stored, since the queries below look it
        // up without them. The password is trimmed too, but keeps its inner blank: " pa ss " is
        // stored as "pa ss".
        w->cbo使用者名稱->setEditText(QStringLiteral(" ") + newcomer + QStringLiteral(" "));
        typeInto(w->txt密碼, QStringLiteral(" pa ss "));
        // Typed with the same outer blanks as the password, because the two boxes are compared
        // blanks included.
        typeInto(w->txt確認密碼, QStringLiteral(" pa ss "));
        // A negative entry picks the area box, anything else is an index into the detail boxes:
        // {-1, 2} clicks the area box and then the third detail.
        for (int c : clicks)
            click(c < 0 ? w->areaBox(RightArea(area)) : w->detailBoxes(RightArea(area))[size_t(c)]);
        MessageBox::setNextAnswer(MessageBox::AnswerYes);
        press(*w, Qt::Key_F8);

        QCOMPARE(shownTexts(), (QStringList{"確定儲存此筆資料?", "資料儲存完畢!"}));
        QCOMPARE(MessageBox::last().title, QStringLiteral("資料儲存"));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(w.temp.rows(QStringLiteral("SELECT 管理者, 密碼 FROM 使用者資料 WHERE 使用者 = ?"), {newcomer}),
                 (QVector<QStringList>{{"N", "pa ss"}}));
        const RightArea a = RightArea(area);
        QTEST(areaText(RightAreaName(a), newcomer, w.temp), "flag");
        QTEST(areaText(RightDetailColumn(a), newcomer, w.temp), "detail");
        QTEST(levelText(RightLevelColumn(a), newcomer, w.temp), "level");

        // Read back as every program reads the signed-in user's rights.
        QFETCH(QString, detail);
        loadRightsOf(newcomer);
        QCOMPARE(UserRights.rights(a), detail);
        // HasDetailRight counts from 1 and the string from 0. For "11011111" only position 3 must
        // be refused.
        for (int position = 1; position <= detail.size(); ++position)
            QCOMPARE(HasDetailRight(UserRights.rights(a), position), detail.at(position - 1) == QLatin1Char('1'));
    }

    void addingOffersCurrentEmployeesOnly()
    {
        resetProcess();
        Dialog w;
        QVERIFY(w.open(frm使用者設定::Mode::Add));
        QStringList names;
        for (int i = 0; i < w->cbo使用者名稱->count(); ++i)
            names << w->cbo使用者名稱->itemText(i);
        QCOMPARE(names, (QStringList{"王大明", "陳美玲", "李小華"}));
        QVERIFY(w->cbo使用者名稱->currentText().isEmpty());
        QVERIFY(w->txt密碼->text().isEmpty());
        // A new user starts without any right, so a save with no clicks grants nothing.
        for (QCheckBox *box : w->findChildren<QCheckBox *>())
            QVERIFY(!box->isChecked());
    }

    void editingLoadsAndSavesInPlace()
    {
        resetProcess();
        Dialog w;
        QVERIFY(w.open(frm使用者設定::Mode::Edit, Clerk));
        QCOMPARE(w->cbo使用者名稱->count(), 4); // former employees too
        QCOMPARE(w->cbo使用者名稱->currentText(), Clerk);
        QCOMPARE(w->txt密碼->text(), QStringLiteral("mei"));
        // Read from the boxes and not from the database, so this shows that the stored digits
        // reached the right boxes.
        QCOMPARE(w->detailString(RightArea::Swipe), QStringLiteral("11111100"));
        QVERIFY(w->areaBox(RightArea::Swipe)->isChecked());
        // A stored string shorter than the boxes leaves the rest clear.
        QCOMPARE(w->detailString(RightArea::AttendanceRecord), QStringLiteral("10000000"));
        QCOMPARE(w->detailString(RightArea::BasicData), QStringLiteral("10000000"));
        // isVisibleTo() asks whether the frame would show along with the form. The rights of an
        // ordinary user are open to editing, unlike the administrator's.
        QVERIFY(w->fra權限設定->isVisibleTo(w.form.get()));

        // Index 2 is the third digit, so "11111100" becomes "11011100". The click below sets the
        // last digit of the other area: "10000000" becomes "10000001".
        click(w->chk刷卡作業[2]); // Brastin off
        click(w->chk基本資料[7]);
        MessageBox::setNextAnswer(MessageBox::AnswerYes);
        press(*w, Qt::Key_F8);

        QCOMPARE(shownTexts(), (QStringList{"確定儲存此筆資料?", "資料儲存完畢!"}));
        QCOMPARE(w.temp.count(QStringLiteral("使用者資料")), 3);
        QCOMPARE(levelText(QStringLiteral("管理者"), Clerk, w.temp), QStringLiteral("N"));
        QCOMPARE(areaText(QStringLiteral("刷卡作業細部"), Clerk, w.temp), QStringLiteral("11011100"));
        QCOMPARE(areaText(QStringLiteral("基本資料細部"), Clerk, w.temp), QStringLiteral("10000001"));
        // This area was not touched, but the save writes every box, so the short stored string
        // comes back at full length.
        QCOMPARE(areaText(QStringLiteral("差勤記錄細部"), Clerk, w.temp), QStringLiteral("10000000"));

        loadRightsOf(Clerk);
        QVERIFY(!HasDetailRight(UserRights.SwipeRights, 3));
        QVERIFY(HasDetailRight(UserRights.SwipeRights, 6));
        QVERIFY(HasDetailRight(UserRights.BasicDataRights, 1));
        // Five of the eight digits are still set, so the level is the one for a mixture.
        QCOMPARE(UserRights.SwipeLevel, QStringLiteral("2"));
    }

    // The user exists in the users table only. Loading must take the absent detail row as no
    // rights and not as an error, and saving must create the row, since an update alone would
    // change nothing.
    void userWithoutDetailRowGetsOne()
    {
        resetProcess();
        Dialog w;
        QVERIFY(w.open(frm使用者設定::Mode::Edit, ClerkWithoutDetail));
        for (QCheckBox *box : w->findChildren<QCheckBox *>())
            QVERIFY(!box->isChecked());
        QVERIFY(w->txt密碼->text().isEmpty());
        // An area with a single box: ticking it gives the detail string "1" and, with nothing
        // refused, level "1".
        click(w->chk請假作業權限);
        MessageBox::setNextAnswer(MessageBox::AnswerYes);
        press(*w, Qt::Key_F8);
        QCOMPARE(MessageBox::last().text, QStringLiteral("資料儲存完畢!"));
        QCOMPARE(areaText(QStringLiteral("請假作業細部"), ClerkWithoutDetail, w.temp), QStringLiteral("1"));
        QCOMPARE(levelText(QStringLiteral("請假作業權限"), ClerkWithoutDetail, w.temp), QStringLiteral("1"));
        QCOMPARE(levelText(QStringLiteral("密碼"), ClerkWithoutDetail, w.temp), QString());
    }

    void renamingMovesBothRows()
    {
        resetProcess();
        Dialog w;
        QVERIFY(w.open(frm使用者設定::Mode::Edit, Clerk));
        // Only the text changes. The dialog must remember the name it was opened with to find the
        // rows to rename.
        w->cbo使用者名稱->setEditText(QStringLiteral("陳美玲二"));
        MessageBox::setNextAnswer(MessageBox::AnswerYes);
        press(*w, Qt::Key_F8);
        QCOMPARE(MessageBox::last().text, QStringLiteral("資料儲存完畢!"));
        // The pattern matches the old name as well as the new one, so an old row left behind or a
        // second one inserted would show up as an extra result.
        QCOMPARE(w.temp.rows(QStringLiteral("SELECT 使用者 FROM 使用者資料 WHERE 使用者 LIKE '陳美玲%'")),
                 (QVector<QStringList>{{"陳美玲二"}}));
        QCOMPARE(
            w.temp.rows(QStringLiteral("SELECT 使用者, 刷卡作業細部 FROM 使用者資料明細 WHERE 使用者 LIKE '陳美玲%'")),
            (QVector<QStringList>{{"陳美玲二", "11111100"}}));
        QCOMPARE(AdminUser, Admin); // not the administrator's record
    }

    void administratorsOwnRecord()
    {
        resetProcess();
        Dialog w;
        // Takes a right away from the administrator in the database before loading. The boxes must
        // come up ticked all the same, so for this user they don't depend on what is stored.
        QVERIFY(w.temp.exec(QStringLiteral("UPDATE 使用者資料明細 SET 刷卡作業細部 = '0' WHERE 使用者 = ?"), {Admin}));
        QVERIFY(w.open(frm使用者設定::Mode::Edit, Admin));
        // The frame with the rights is hidden, as nothing in it can be chosen for the
        // administrator.
        QVERIFY(!w->fra權限設定->isVisibleTo(w.form.get()));
        // The check covers every box at once, so the message names the one that failed.
        for (QCheckBox *box : w->findChildren<QCheckBox *>())
            QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
        QCOMPARE(w->txt管理者->text(), QStringLiteral("Y"));

        w->cbo使用者名稱->setEditText(QStringLiteral("王大明二"));
        MessageBox::setNextAnswer(MessageBox::AnswerYes);
        press(*w, Qt::Key_F8);

        QCOMPARE(MessageBox::last().text, QStringLiteral("資料儲存完畢!"));
        const QString renamed = QStringLiteral("王大明二");
        // In column order: the 管理者 mark, the name, the unchanged password and nine levels, all
        // granted.
        QCOMPARE(w.temp.rows(QStringLiteral("SELECT * FROM 使用者資料 WHERE 使用者 = ?"), {renamed}),
                 (QVector<QStringList>{{"Y", renamed, "boss", "1", "1", "1", "1", "1", "1", "1", "1", "1"}}));
        // Every area is written as ones in its own length, a single "1" for Payroll and eight for
        // SystemMaintenance. The "0" stored above is therefore replaced too.
        for (int a = 0; a < RightAreaCount; ++a)
            QCOMPARE(areaText(RightDetailColumn(RightArea(a)), renamed, w.temp),
                     QString(RightDetailCount(RightArea(a)), QLatin1Char('1')));
        // Both process-wide names must follow the rename. Otherwise the running program would go
        // on with a name that is no longer in the table.
        QCOMPARE(AdminUser, renamed);
        QCOMPARE(CurrentUser, renamed);
    }

    // Refusals before anything is written: the dialog stays open with its entries.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("title");
        // `answer` -1: no question is asked.
        const int yes = MessageBox::AnswerYes, no = MessageBox::AnswerNo, none = -1;
        // Shared by two rows: the comparison is exact, so a trailing blank or a different case is
        // already a mismatch.
        const QStringList mismatch{"密碼與確認密碼不符合! 請重新輸入密碼!"};
        QTest::newRow("confirmation differs by a trailing blank") << "新同事"
                                                                  << "abc"
                                                                  << "abc " << none << mismatch << "儲存錯誤";
        QTest::newRow("confirmation differs in case") << "新同事"
                                                      << "abc"
                                                      << "ABC" << none << mismatch << "儲存錯誤";
        QTest::newRow("name of blanks") << "   "
                                        << ""
                                        << "" << none << QStringList{"「使用者名稱」欄位不可為空白!"} << "錯誤";
        QTest::newRow("answered No") << "新同事"
                                     << ""
                                     << "" << no << QStringList{"確定儲存此筆資料?"} << "儲存詢問";
        // A taken name is reported only after Yes, so this row expects the question first and then
        // the refusal.
        QTest::newRow("name taken") << Clerk << ""
                                    << "" << yes << QStringList{"確定儲存此筆資料?", "使用者名稱重複!"} << "儲存錯誤";
    }

    void refusedSaves()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(int, answer);
        resetProcess();
        Dialog w;
        QVERIFY(w.open(frm使用者設定::Mode::Add));
        // Both tables are recorded before the attempt and compared in full afterwards, which
        // catches a stray row as well as a changed one.
        const auto users = w.temp.rows(Users);
        const auto details = w.temp.rows(Details);
        w->cbo使用者名稱->setEditText(name);
        w->txt密碼->setText(password);
        w->txt確認密碼->setText(confirmation);
        if (answer >= 0) // only where the question comes
            MessageBox::setNextAnswer(MessageBox::Answer(answer));

        w->Toolbar1->click(QStringLiteral("save"));

        QTEST(shownTexts(), "texts");
        // Looks at the last message only; for the taken name that is the refusal and not the
        // question.
        QTEST(MessageBox::last().title, "title");
        QVERIFY(w->isVisible());
        QCOMPARE(w.temp.rows(Users), users);
        QCOMPARE(w.temp.rows(Details), details);
        QCOMPARE(w->cbo使用者名稱->currentText(), name);
        // Only a mismatch empties the password boxes, and the focus returns to the first so that
        // both can be typed again. The name entered stays in every case.
        if (password != confirmation) {
            QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
            QVERIFY(w->txt密碼->text().isEmpty());
            QVERIFY(w->txt確認密碼->text().isEmpty());
            QCOMPARE(QApplication::focusWidget(), w->txt密碼);
        }
    }

    void failedSaveLeavesNeitherTable()
    {
        resetProcess();
        Dialog w;
        // Makes the insert into the users table fail with a known text, which must reach the user
        // unchanged. The details must equal the earlier snapshot, so no detail row may be left
        // whichever table is written first.
        QVERIFY(w.temp.exec(QStringLiteral(
            "CREATE TRIGGER fail BEFORE INSERT ON 使用者資料 BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
        QVERIFY(w.open(frm使用者設定::Mode::Add));
        const auto details = w.temp.rows(Details);
        w->cbo使用者名稱->setEditText(QStringLiteral("新同事"));
        MessageBox::setNextAnswer(MessageBox::AnswerYes);
        press(*w, Qt::Key_F8);
        QCOMPARE(shownTexts(), (QStringList{"確定儲存此筆資料?", "disk full"}));
        QCOMPARE(MessageBox::last().title, QStringLiteral("儲存錯誤"));
        QVERIFY(w->isVisible());
        QCOMPARE(w.temp.rows(Details), details);
    }

    void leavingWritesNothing_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Esc") << true;
        QTest::newRow("exit button") << false;
    }

    void leavingWritesNothing()
    {
        QFETCH(bool, byEscape);
        resetProcess();
        Dialog w;
        QVERIFY(w.open(frm使用者設定::Mode::Edit, Clerk));
        const auto details = w.temp.rows(Details);
        // Leaves a change pending, so that there is something to lose. Both ways out must drop it
        // without asking and close with Rejected.
        click(w->chk系統維護權限);
        if (byEscape)
            press(*w, Qt::Key_Escape);
        else
            w->Toolbar1->click(QStringLiteral("exit"));
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(w.temp.rows(Details), details);
    }

    void escapeClosesTheOpenNameListOnly()
    {
        resetProcess();
        Dialog w;
        QVERIFY(w.open(frm使用者設定::Mode::Add));
        // The keys below go to the focused widget, so the name box must have the focus before
        // typing starts.
        QCOMPARE(QApplication::focusWidget(), w->cbo使用者名稱);
        typeKeys(QStringLiteral("Amy{AltDown}"));
        // The list opens and closes through the event loop, so both checks wait for the state
        // instead of reading it once.
        QTRY_VERIFY(w->cbo使用者名稱->view()->isVisible());
        typeKeys(QStringLiteral("{Esc}"));
        QTRY_VERIFY(!w->cbo使用者名稱->view()->isVisible());
        QVERIFY(w->isVisible());
        // Closing the list with Esc must keep the text typed before it was opened.
        QCOMPARE(w->cbo使用者名稱->currentText(), QStringLiteral("Amy"));
        // With the list closed, Esc leaves the dialog.
        typeKeys(QStringLiteral("{Esc}"));
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // A half-loaded user must never be saved over the stored one.
    void failedLoadCannotSave()
    {
        resetProcess();
        Dialog w;
        // With this table out of the way the users row can still be read but the rights can't,
        // which leaves the dialog half loaded.
        QVERIFY(w.temp.exec(QStringLiteral("ALTER TABLE 使用者資料明細 RENAME TO 明細_saved")));
        QVERIFY(w.open(frm使用者設定::Mode::Edit, Clerk));
        QCOMPARE(shownTexts().size(), 1);
        QCOMPARE(MessageBox::last().title, QStringLiteral("取得使用者資料錯誤"));
        QCOMPARE(MessageBox::last().icon, MessageBox::Critical);
        QCOMPARE(w->cbo使用者名稱->currentText(), Clerk); // what was read stays
        QVERIFY(!w->saveAllowed());
        QVERIFY(!w->Toolbar1->button(QStringLiteral("save"))->isEnabled());
        QVERIFY(w->isEnabled());

        // The table is put back so that a save could now succeed in the database. If the rows stay
        // the same, the dialog itself refused, and not a failing query.
        QVERIFY(w.temp.exec(QStringLiteral("ALTER TABLE 明細_saved RENAME TO 使用者資料明細")));
        const auto users = w.temp.rows(Users);
        const auto details = w.temp.rows(Details);
        // Tries the key and the direct call, since both could get past a button that is merely
        // disabled. The message count stays at 1, so each is refused without a question or a new
        // error.
        press(*w, Qt::Key_F8);
        w->SaveRequest();
        QCOMPARE(shownTexts().size(), 1);
        QCOMPARE(w.temp.rows(Users), users);
        QCOMPARE(w.temp.rows(Details), details);

        press(*w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    void passwordBoxes()
    {
        resetProcess();
        Dialog w;
        QVERIFY(w.open(frm使用者設定::Mode::Edit, Clerk));
        // Both boxes must have the same settings. With different length limits, a long password
        // could never match its confirmation.
        for (QLineEdit *box : {w->txt密碼, w->txt確認密碼}) {
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            QCOMPARE(box->maxLength(), 15);
            QVERIFY(!box->testAttribute(Qt::WA_InputMethodEnabled));
        }
        QCOMPARE(QApplication::focusWidget(), w->cbo使用者名稱);
        // Enter moves on, and the password box it reaches has its text selected.
        press(*w, Qt::Key_Return);
        // Focus and selection may settle only after further events, so these checks wait for them.
        QTRY_COMPARE(QApplication::focusWidget(), w->txt密碼);
        QTRY_COMPARE(w->txt密碼->selectedText(), QStringLiteral("mei"));
        // A click selects the whole text too.
        QTest::mouseClick(w->txt確認密碼, Qt::LeftButton, {}, QPoint(4, w->txt確認密碼->height() / 2));
        // Loading fills the confirmation as well as the password, so saving an edited user works
        // without typing the password again.
        QTRY_COMPARE(w->txt確認密碼->selectedText(), QStringLiteral("mei"));
    }
};

// QTEST_MAIN provides the QApplication that the dialog, its focus and the synthetic clicks depend
// on.
QTEST_MAIN(TestUserDialog)
#include "test_userdialog.moc"
