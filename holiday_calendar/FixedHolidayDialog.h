#pragma once
// The fixed-festival editor: the list of festivals that fall on the same
// month and day every year, one per row of a grid, saved whole by OK.
// The holiday window opens it with frm固定節日設定::showModal(this).
#include <QDialog>

#include "FixedHolidays.h"

class QFrame;
class QLabel;
class QPushButton;

// No Q_OBJECT: moc cannot name a class spelled in Chinese, and the dialog
// declares no signals or slots of its own.
class frm固定節日設定 : public QDialog
{
public:
    explicit frm固定節日設定(QWidget *parent = nullptr);

    // Loads a fresh dialog and waits until it closes; nothing is handed back
    // (what a save wrote is in the table).
    static void showModal(QWidget *parent);

    SheetGrid *fml明細;
    QPushButton *cmd刪除;
    QPushButton *scmd確定;
    QPushButton *scmd取消;
    QLabel *Label1;
    QFrame *SSFrame1;
    QLabel *Image1;

    // Rows filled from row 1 down; only rows up to here (and any filled row
    // below) are checked and saved.
    int filledRowCount() const { return FilledRowCount; }

    // 0 saved, 1 a row failed its check (shown, nothing written), 9 the save
    // failed (shown, its transaction undone).
    int SaveFixedHolidays();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void Form_Activate();
    void LoadAllPhrases();
    void LoadFixedHolidays();
    void scmd確定_Click();
    void cmd刪除_Click();
    void fml明細_SelChange();
    void fml明細_StartEdit(SheetEdit &edit);
    void fml明細_EndEdit(SheetEdit &edit);
    void fml明細_KeyPress(int &keyAscii);
    void fml明細_ObjValueChanged(int id);
    FestivalColumn currentColumn() const;

    bool FirstActivation = false;
    RecordArray PhraseRows;
    SheetArray FestivalRows;
    int FilledRowCount = 0;
    int CellListId = 0;
};
