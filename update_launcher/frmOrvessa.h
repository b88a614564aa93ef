#pragma once
// The window shown while an update runs: the file being copied and a status
// panel. It does the whole update on its first activation and closes itself.
#include <QDialog>

class QLabel;
class PanelStatusBar;

class frmOrvessa : public QDialog
{
    Q_OBJECT
public:
    frmOrvessa(const QString &sourceFolder, const QString &localFolder, QWidget *parent = nullptr);

    QLabel *lblFile;
    PanelStatusBar *StatusBar1;

    // Copies the programs and pictures; on failure puts the main screen back,
    // shows "發生錯誤" and returns false.
    bool UpdateFiles();
    // The update ran and finished.
    bool succeeded() const { return m_succeeded; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void Form_Load();
    void Form_Activate();

    QString m_source;
    QString m_local;
    bool mblnFirstActivate = true;
    bool m_succeeded = false;
};
