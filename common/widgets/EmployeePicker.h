#pragma once
// The employee picker: a modal dialog listing current employees. A form
// opens it on a search text and reads the picked employee back from it; the
// pick also fills EmployeeRecord (FullEmployeeColumns; element 0 empty:
// nothing picked), where the record panel reads the employee.
#include <QDialog>
#include <QRect>
#include <QSize>
#include <QStringList>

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

// What the picker hands back: the picked row as the list showed it
// (FullEmployeeColumns order, untrimmed); no cells when nothing was picked.
struct PickedEmployee {
    QStringList row;
    // Trimmed; empty when nobody was picked.
    QString code() const { return row.value(0).trimmed(); }
    QString name() const { return row.value(1).trimmed(); }
};

// No Q_OBJECT: moc cannot name a class spelled in Chinese, and the dialog
// declares no signals or slots of its own.
class frm人事輔助視窗 : public QDialog
{
public:
    // `caller` is the form that opens the picker; the dialog is placed
    // against its right edge. The first list is searched for `searchText`
    // as it is (not trimmed).
    explicit frm人事輔助視窗(QWidget *caller = nullptr, const QString &searchText = QString());

    // Loads a fresh dialog on `searchText`, waits until it closes and
    // returns what was picked.
    static PickedEmployee showModal(QWidget *caller, const QString &searchText);

    const QString &PickerSearchText() const { return m_searchText; }
    // The employee picked; empty until a pick, and after Esc or the close box.
    const PickedEmployee &chosenEmployee() const { return m_chosen; }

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
    QString m_searchText;
    PickedEmployee m_chosen;
    bool mblnFirstActivate = false;
    bool m_inSelChange = false;
};
