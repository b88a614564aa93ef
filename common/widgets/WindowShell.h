#pragma once
// The window shell every program of the suite uses: one window with a keyed
// toolbar (Toolbar1), three panels in one place of which the mode shows one
// (pic基本資料 in add and edit mode, pic查詢明細表 in query mode, pic列印 in
// print mode), a status bar with the system date, the function keys, key
// preview over the window's own widgets, the busy guard, the first
// activation, the exit question and the close policy.
//
// The shell knows no table. The toolbar buttons and function keys call the
// operations below, which do nothing here: a derived window overrides those
// it offers and removes the buttons it does not (a removed button's key does
// nothing either).
//
// A derived window's constructor calls, in this order (checked at run time):
//   buildFrame(width, height);   // toolbar, status bar, the three panels
//   ... its own controls inside the panels ...
//   Form_Load();                 // last
#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "FormHelpers.h"
#include "SuiteWindow.h"

class KeyedToolBar;
class PanelStatusBar;
class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

class WindowShell : public SuiteWindow
{
    Q_OBJECT
public:
    enum class Mode { None, Add, Edit, Query, Print };
    Q_ENUM(Mode)
    // What the mode is called on screen: "新增", "修改", "查詢", "列印"; "" for None.
    static QString modeText(Mode mode);

    // The seven buttons the mode routines enable and disable together.
    static const QStringList RecordButtonKeys;

    ~WindowShell() override;

    // --- State -----------------------------------------------------------
    Mode CurrentMode = Mode::None;
    // The mode and the focused control when a toolbar button was last clicked.
    Mode PreviousMode = Mode::None;
    QPointer<QWidget> PreviousControl;
    // The next entry into query mode resets the query criteria.
    bool QueryDefaultsPending = false;

    // --- Controls --------------------------------------------------------
    KeyedToolBar *Toolbar1 = nullptr;
    PanelStatusBar *StatusBar1 = nullptr;
    QFrame *pic基本資料 = nullptr;
    QFrame *pic查詢明細表 = nullptr;
    QFrame *pic列印 = nullptr;
    QTableView *MSHFlexGrid1 = nullptr; // the query panel's grid

    // --- Shell -----------------------------------------------------------
    void Form_Activate() override;
    // Qt key and modifiers: the function and movement keys. True when the key
    // moves the record: it is then the window's alone, no control sees it.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Enter (13) moves the focus on.
    void Form_KeyPress(int keyAscii);
    void Toolbar1_ButtonClick(const QString &key);
    // Presses the mode's button, rewrites the status bar and shows its panel.
    void SetMode(Mode mode);

    // --- What the toolbar buttons and function keys do ---------------------
    virtual void AddRecord();         // add, F1
    virtual void EditRecord();        // edit
    virtual void EnterQueryMode();    // search, F2: the mode and its panel
    virtual void EnterPrintMode();    // print: the mode and its panel
    virtual void DeleteShownRecord(); // del, F3
    virtual void ReloadShownRecord(); // reload, once the question is answered Yes
    virtual void SaveRecord();        // save, F8
    virtual void MoveFirst();         // first, Ctrl+Home
    virtual void MovePrevious();      // previous, Page Up
    virtual void MoveNext();          // next, Page Down
    virtual void MoveLast();          // last, Ctrl+End

protected:
    // `caption` is the window caption and the title of the exit question.
    explicit WindowShell(const QString &caption, QWidget *parent = nullptr);

    // Builds the toolbar, the status bar and the three empty panels on a
    // client area of the given twips. First in the derived constructor.
    void buildFrame(double widthTwips, double heightTwips);
    // Centres the window, keeps whole characters in its boxes, clears them,
    // colours the grid and starts the key preview of every control. Last in
    // the derived constructor.
    void Form_Load();
    // Stops when a builder that needs the frame runs before buildFrame() or
    // after Form_Load().
    void requireFrameBuilding(const char *builder) const;

    // --- Panel builders (places in twips) --------------------------------
    // The font of the record panel's boxes and captions.
    static QFont fieldFont();
    // A box of the record panel, one field high.
    static QLineEdit *addFieldBox(QWidget *parent, const QString &name, double left, double top, double width,
                                  int maxLength);
    // A blue caption ending just left of the field at `fieldLeft`.
    static QLabel *addFieldCaption(QWidget *parent, const QString &text, double fieldLeft, double top);

    // --- What a window supplies ------------------------------------------
    // What the first activation loads; false when it failed (already
    // reported): the inputs are then locked and the window stays usable.
    virtual bool FirstLoad();
    // A key went down in `control`, after the window's own keys.
    virtual void ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers modifiers);
    // Any other event of a control of the window (focus, mouse), before the
    // control sees it; true consumes it.
    virtual bool ControlEvent(QWidget *control, QEvent *event);

    // A handler that refused what Enter confirmed (and told so): the focus
    // stays where the handler put it instead of moving on.
    void stayAfterEnter() { m_stayAfterEnter = true; }

    void setRecordButtonsEnabled(bool enabled);
    void setButtonEnabled(const QString &key, bool enabled);
    bool buttonEnabled(const QString &key) const;
    // Runs `routine` unless a routine of the window is running, and keeps
    // function keys, toolbar clicks and close requests out while it runs;
    // false when it did not run.
    bool runGuarded(const std::function<void()> &routine);

    bool event(QEvent *event) override;
    bool Form_QueryUnload(bool fromUser) override;
    void stopWithWindow() override;

private:
    class ControlFilter;
    enum class BuildStage { Started, Framed, Loaded };

    bool filterControlEvent(QWidget *control, QEvent *event);
    void watchControl(QWidget *control);
    bool askExit();
    // True when the window took the key for itself.
    bool previewKey(QWidget *target, QKeyEvent *event);
    QAction *modeButton(Mode mode) const;
    void restoreModeButton();
    void updateDatePanel();

    QString m_caption;
    BuildStage m_stage = BuildStage::Started;
    ControlFilter *m_filter = nullptr;
    QTimer *m_dateTimer = nullptr;
    QPointer<QWidget> m_keyFrom; // the control a previewed key went down in
    bool m_stayAfterEnter = false;
    KeyPressTracker m_keys;
};
