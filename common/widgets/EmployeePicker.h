#pragma once
// The employee picker: a modal dialog listing current employees. A form sets
// PickerSearchText, calls frm人事輔助視窗::showModal and then reads
// EmployeeRecord (FullEmployeeColumns; element 0 empty: nothing picked).
#include <QDialog>
#include <QRect>
#include <QSize>

#include "Widgets.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The list's model: the snapshot's cells painted in the grid's cell colour.
class PickerGridModel : public SnapshotModel
{
    Q_OBJECT
public:
    using SnapshotModel::SnapshotModel;
    void setCellColors(const QColor &background);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QColor m_background;
};

// No Q_OBJECT: moc cannot name a class spelled in Chinese, and the dialog
// declares no signals or slots of its own.
class frm人事輔助視窗 : public QDialog
{
public:
    // `caller` is the form that opens the picker; the dialog is placed
    // against its right edge.
    explicit frm人事輔助視窗(QWidget *caller = nullptr);

    // Loads a fresh dialog and waits until it closes.
    static void showModal(QWidget *caller);

    // Where the dialog goes, in pixels: right edge 200 twips inside the
    // caller's, top 1150 twips below the caller's; centred on the screen
    // (less 420 twips of height) when either value is not above 0.
    static QPoint placement(const QRect &callerFrame, const QSize &dialogFrame, const QRect &screen);

    // Fills the list with the current employees whose code or name contains
    // `filter`, or all current employees when none does.
    void LoadEmployeeList(const QString &filter);

    QLabel *Label1;
    QLineEdit *txt篩選;
    QPushButton *scmd確定;
    QFrame *SSPanel1;
    QTableView *MSHFlexGrid1;
    PanelStatusBar *StatusBar1;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load(QWidget *caller);
    void Form_Activate();
    void scmd確定_Click();
    void txt篩選_GotFocus();
    void MSHFlexGrid1_SelChange();
    void pickCurrentRow();
    void colourGrid();

    PickerGridModel *m_model;
    bool mblnFirstActivate = false;
    bool m_inSelChange = false;
};
