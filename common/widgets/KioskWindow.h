#pragma once
// The card-swipe kiosk window both stations are: a one-second clock that
// keeps the date and time boxes, a card box whose Enter (or the confirm
// button) looks the employee up and records the swipe, the success and
// failure labels with the swipe sound, an exit button that asks first, and a
// button that starts the station's clerk program for a user with the right.
//
// A station derives from it and, in its constructor: buildKiosk(), adds its
// own controls (hidden working boxes and the like), then Form_Load(). It
// supplies the lookup's column layout, what it shows of a found employee,
// what it clears on a failed swipe, and ProcessSwipe, which ends with
// ShowSwipeResult() when the swipe was recorded.
#include <QString>
#include <QStringList>
#include <QWidget>

#include "AttendanceEmployee.h"
#include "SuiteWindow.h"

class KeyedToolBar;
class PanelStatusBar;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SoundPlayer;

// What tells one kiosk from the other.
struct KioskOptions {
    QString caption;        // window caption and banner: "Toverin"
    QString dateBoxName;    // "txt下班日期"
    QString dateCaption;    // "下班日期:"
    QString timeBoxName;    // "txt下班時間"
    QString reasonWord;     // "加班": the hidden reason box cbo加班理由 and its captions
    QString siblingProgram; // "Velmora": Toolbar2's key and caption, the program it starts
    int siblingRight = 0;   // the position of SwipeRights that allows starting it
    double widthTwips = 10200;
    double heightTwips = 7440;
};

class KioskWindow : public SuiteWindow
{
    Q_OBJECT
public:
    ~KioskWindow() override;

    // --- Controls ----------------------------------------------------------
    KeyedToolBar *Toolbar1 = nullptr; // "exit"
    KeyedToolBar *Toolbar2 = nullptr; // the sibling program
    PanelStatusBar *StatusBar1 = nullptr;
    QTimer *Timer1 = nullptr;
    QFrame *Picture1 = nullptr; // banner
    QLabel *lbl名稱 = nullptr;
    QLabel *Image1 = nullptr;
    QLineEdit *txt卡號 = nullptr;
    QLineEdit *txt員工代號 = nullptr;
    QLineEdit *txt員工姓名 = nullptr;
    QLineEdit *txt上班星期 = nullptr; // weekday of the date box; never shown
    QLabel *lbl刷卡成功 = nullptr;
    QLabel *lbl刷卡失敗 = nullptr;
    QLabel *lbl簡訊發送成功 = nullptr; // never shown
    QLabel *lbl簡訊發送失敗 = nullptr; // never shown
    QPushButton *scmd確定 = nullptr;
    QFrame *pic理由 = nullptr; // never shown, with the reason box
    // The station's date and time boxes (txt下班日期 / txt上班日期 ...).
    QLineEdit *dateBox() const { return m_dateBox; }
    QLineEdit *timeBox() const { return m_timeBox; }
    // The hidden reason box (cbo加班理由 / cbo遲到理由): one empty item.
    QComboBox *reasonBox() const { return m_reasonBox; }

    // --- Shell ---------------------------------------------------------------
    void Form_Activate() override;
    // Date, weekday and time from one reading of the clock; the card box
    // gets the focus back.
    void Timer1_Timer();
    void Toolbar1_ButtonClick(const QString &key);
    void Toolbar2_ButtonClick(const QString &key);
    // Empties the reason box to its one empty item and tries the database.
    void LoadPhrases();

    // --- Card entry --------------------------------------------------------------
    // Enter in the card box: the card box's text is looked up and, for
    // exactly one employee, the swipe recorded; an empty box, an unknown key
    // or several matches are a failed swipe.
    void CardEntered();
    // A click on 確定 (or Enter on it): what the card box holds is entered as
    // by Enter; an empty box is refused with "「卡號」欄位不可為空白!" and
    // nothing is looked up or written.
    void scmd確定_Click();
    // Fills EmployeeRecord from the one current employee whose code, name or
    // card number is `key`, in employeeColumns(); erased when there is none
    // or several. A database failure is shown and leaves it erased.
    void LoadEmployee(const QString &key);

    // --- Swipe sound ---------------------------------------------------------------
    // 答對音效.wav in the program folder.
    static QString SwipeSoundFile();
    // Plays it from the start; silent when the file is missing.
    void PlaySwipeSound();
    SoundPlayer &swipeSound() const { return *m_sound; }

    // The employee of the swipe as the lookup found it; empty when none.
    const AttendanceEmployee &lookedUpEmployee() const { return swipingEmployee; }

protected:
    explicit KioskWindow(QWidget *parent = nullptr);

    // Builds the window's shared controls. Call first in the derived constructor.
    void buildKiosk(const KioskOptions &options);
    // Centre, clear the boxes, first-activation flag, labels hidden, clock
    // interval; the key preview is installed on every control there is now.
    // Call at the end of the derived constructor.
    void Form_Load();

    // The font of the kiosk's boxes and their captions.
    static QFont fieldFont();
    // A blue caption that ends just left of the box at `boxLeft`.
    QLabel *addFieldCaption(QWidget *parent, const QString &text, double boxLeft, double top);
    // A box of the kiosk, one field high.
    QLineEdit *addFieldBox(QWidget *parent, const QString &name, double left, double top, double width, int maxLength);

    // --- What a station supplies -----------------------------------------------
    // The EmployeeRecord layout the lookup reads (element 4 must be 卡號).
    virtual const QStringList &employeeColumns() const = 0;
    // After a successful lookup: card box, code and name are filled; a
    // station with boxes of its own fills them from EmployeeRecord.
    virtual void ShowEmployee() { }
    // After a failed lookup: code and name are emptied; a station with boxes
    // of its own empties them.
    virtual void ClearEmployee() { }
    // Records the swipe of the employee on display; calls ShowSwipeResult()
    // when it was recorded, reports its own failure otherwise (the card box
    // then keeps its text).
    virtual void ProcessSwipe() = 0;

    // The employee of the swipe as the lookup found it; empty when none.
    // The swipe stores these values: the boxes may show them cut.
    AttendanceEmployee swipingEmployee;

    // A recorded swipe: the result label with `text`, the sound when asked
    // for, the card box and the reason box emptied.
    enum class SwipeSound { None, Play };
    void ShowSwipeResult(const QString &text, SwipeSound sound);

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool Form_QueryUnload(bool fromUser) override;
    void stopWithWindow() override;

private:
    // The confirm step after a lookup found the employee.
    void ConfirmSwipe();
    void RefuseBlankCard();
    void FailedSwipe();
    void HideResultLabels();
    void FocusCardBox();

    KioskOptions m_options;
    QLineEdit *m_dateBox = nullptr;
    QLineEdit *m_timeBox = nullptr;
    QComboBox *m_reasonBox = nullptr;
    SoundPlayer *m_sound = nullptr;
};
