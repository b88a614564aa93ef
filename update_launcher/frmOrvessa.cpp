/*
 * Runs one program update inside a dialog. The constructor builds the window; its first
 * activation, or failing that its first showing, leads to Form_Activate, which runs UpdateFiles to
 * the end and then accepts the dialog. UpdateFiles brackets the copy with a backup of the main
 * screen and shows each file name through the onFile callback. The dialog is accepted after a
 * failure too, so a caller must ask succeeded() rather than use the result of exec().
 */
#include "frmOrvessa.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

#include "FormHelpers.h"
#include "MessageBox.h"
#include "ProgramUpdate.h"
#include "Screen.h"
#include "WaitCursor.h"
#include "Widgets.h"

namespace {
const QString StatusText = QStringLiteral("Orvessa中...請稍待片刻...");
} // namespace

frmOrvessa::frmOrvessa(const QString &sourceFolder, const QString &localFolder, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_source(sourceFolder),
      m_local(localFolder)
{
    setObjectName(QStringLiteral("frmOrvessa"));
    setWindowTitle(QStringLiteral("Orvessa"));
    setFixedSize(twipsToPixels(4380), twipsToPixels(1065));

    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setFont(formFont(QStringLiteral("新細明體"), 12));
    lblFile->setGeometry(twipsRect(180, 180, 4095, 315));

    StatusBar1 = new PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFont(formFont(QStringLiteral("新細明體"), 9));
    StatusBar1->addPanel(0, StatusText);
    const int barHeight = twipsToPixels(435);
    StatusBar1->setGeometry(0, height() - barHeight, width(), barHeight);

    Form_Load();
}

void frmOrvessa::Form_Load()
{
    CenterForm(this);
}

bool frmOrvessa::event(QEvent *event)
{
    const bool result = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate && mblnFirstActivate) {
        Form_Activate();
    } else if (event->type() == QEvent::Show && mblnFirstActivate) {
        // Without a window manager the window may never be activated: its
        // first showing stands in for the first activation.
        QTimer::singleShot(0, this, [this] {
            // An activation that came before this queued call has already cleared the flag, and
            // the update must not run twice.
            if (mblnFirstActivate)
                Form_Activate();
        });
    }
    return result;
}

void frmOrvessa::Form_Activate()
{
    // Cleared before the update starts, since an activation handled while files are copied would
    // otherwise start a second update inside the first.
    mblnFirstActivate = false;
    m_succeeded = UpdateFiles();
    accept();
}

bool frmOrvessa::UpdateFiles()
{
    ProgramUpdate update(m_source, m_local);
    update.makeBackup();

    StatusBar1->setPanelText(1, StatusText);
    pumpEvents();

    update.onFile = [this](const QString &name) {
        lblFile->setText(name);
        pumpEvents();
    };
    QString error;
    const bool copied = update.copyFiles(&error);
    if (copied) {
        update.removeBackup();
    } else {
        // Restored before the message, which waits for the user. The backup keeps the old
        // modification time, so the shared main screen still counts as newer at the next start and
        // the update is tried again. Other files already copied stay.
        update.restoreBackup();
        MessageBox::show(QStringList{QStringLiteral("Orvessa發生錯誤!"),
                                     QStringLiteral("請確實【完全退出軟體】後請再執行!"),
                                     QStringLiteral("若還是一樣發生錯誤請【重新啟動電腦】後再執行!"),
                                     QStringLiteral("若錯誤還是一樣發生時請與本公司聯絡, 謝謝!")}
                             .join(QLatin1Char('\n')),
                         QStringLiteral("發生錯誤"), MessageBox::Critical, MessageBox::OK, this);
    }
    return copied;
}

// The window closes itself when the update is over; until then a close
// request would leave it half done.
void frmOrvessa::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

// Escape reaches a dialog through reject() and not as a close event, so it has to be ignored here
// as well.
void frmOrvessa::reject() { }
