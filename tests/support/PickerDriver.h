#pragma once
// The employee picker driven once it opens with its list loaded.
#include <QAbstractItemModel>
#include <QTableView>
#include <QtTest>

#include <functional>

#include "EmployeePicker.h"
#include "ModalDialogDriver.h"

// Runs `action` on the employee picker once it is open with its list loaded
// (by default it is closed). `opened` reports whether a picker opened at all,
// `searchText` what it was opened to search for.
class PickerDriver
{
public:
    std::function<void(frm人事輔助視窗 *)> action;
    bool opened = false;
    QString searchText;

private:
    int m_polls = 0;
    ModalDialogDriver m_driver{[this](QWidget *dialog) {
                                   opened = true;
                                   auto *picker = static_cast<frm人事輔助視窗 *>(dialog);
                                   searchText = picker->PickerSearchText();
                                   if (action)
                                       action(picker);
                                   else
                                       picker->reject();
                               },
                               // Its list loaded: enabled again, and a few polls later.
                               [this](QWidget *dialog) {
                                   auto *picker = dynamic_cast<frm人事輔助視窗 *>(dialog);
                                   return picker && picker->isEnabled() && ++m_polls >= 3;
                               }};
};

// Picks the row of `code` in the picker's list.
inline std::function<void(frm人事輔助視窗 *)> pickCode(const QString &code)
{
    return [code](frm人事輔助視窗 *picker) {
        QAbstractItemModel *model = picker->MSHFlexGrid1->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data().toString().trimmed() == code) {
                picker->MSHFlexGrid1->setCurrentIndex(model->index(r, 0));
                QTest::keyClick(picker->MSHFlexGrid1, Qt::Key_Return);
                return;
            }
        }
        picker->reject();
    };
}
