#pragma once
// The holiday window: the holidays of 假日資料 one at a time by date (added,
// browsed, edited with the date unlock, deleted), the query and print pages,
// and the second toolbar that opens the year generation and the festival
// editor.
#include "RecordPagesWindow.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

class frmQuillet : public RecordPagesWindow
{
    Q_OBJECT
public:
    explicit frmQuillet(QWidget *parent = nullptr);

    // The date the window stands on, by the product's name.
    QString CurrentHolidayDate() const { return CurrentKey; }
    bool DateEditing() const { return KeyEditing; }

    RecordStatus ShowRecord(const QString &key) override;
    void AddRecord() override;
    void SaveRecord() override;
    // Fills the category lists and the month list; once, at the first activation.
    void LoadCombos();
    void Toolbar2_ButtonClick(const QString &key);

    // Record panel.
    QLineEdit *txt休假日期;
    QLineEdit *txt休假星期;
    QComboBox *cbo休假類別;
    QLineEdit *txt備註;
    KeyedToolBar *Toolbar2;

    // Query page: the category criterion in place of the hidden box 0, and the month.
    QComboBox *cbo休假類別查詢 = nullptr;
    QComboBox *cbo月份查詢 = nullptr;

protected:
    bool FirstLoad() override;
    const BrowseOrder &browseOrder() const override;
    RuleStatus DeleteRows(Database &db, const QString &date) override;
    void PrepareNewRecord() override;
    QWidget *newRecordFocus() const override;
    void UnlockKey() override;
    void ControlKeyDown(QWidget *control, int key, Qt::KeyboardModifiers modifiers) override;
    bool ControlEvent(QWidget *control, QEvent *event) override;

    void SetQueryLabels(int index) override;
    QList<QWidget *> buildQueryExtras(QWidget *page, QWidget *criteria) override;
    void BuildQueryCriteria() override;
    RuleStatus QueryRows(Database &db, SnapshotModel *model) override;
    QString defaultPrintStart() const override;
    RuleStatus SelectPrintRows(Database &db, SnapshotModel *rows) override;

private:
    void buildRecordPanel();
    // Enter in the date box: padded, checked, the weekday derived.
    void txt休假日期_Enter();
    // The weekday follows every whole date the box comes to hold.
    void followDate();
    bool dateCheckFails();
};
