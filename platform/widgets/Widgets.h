#pragma once
// Stand-ins for the toolbar with keyed buttons, the status bar with panels and
// a grid bound to a recordset.
#include <QAbstractTableModel>
#include <QLabel>
#include <QList>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QToolBar>
#include <QVariant>
#include <QVector>

class QAction;
class QSqlQuery;
struct RowSnapshot;

// A toolbar whose buttons are found by key ("add", "save", ...); each action
// carries its key as objectName.
class KeyedToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit KeyedToolBar(QWidget *parent = nullptr);
    QAction *addButton(const QString &key, const QString &caption, const QString &toolTip = QString());
    // A button with the built-in picture `icon` (Pictures.h) over `caption`,
    // whose blanks are kept; a click on it leaves the focus where it was.
    QAction *addButton(const QString &key, const QString &caption, const QString &toolTip, QStyle::StandardPixmap icon);
    QAction *button(const QString &key) const;
    // Hides and disables a button.
    void removeButton(const QString &key);
    // Clicks the button as the user would (nothing when hidden or disabled).
    void click(const QString &key);

signals:
    void buttonClicked(const QString &key);
};

// A status bar of fixed panels, addressed by index from 1; an index without a
// panel is ignored.
class PanelStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit PanelStatusBar(QWidget *parent = nullptr);
    // Adds a panel `widthPixels` wide (0: stretches).
    QLabel *addPanel(int widthPixels, const QString &text = QString());
    QLabel *panel(int index) const;
    void setPanelText(int index, const QString &text);
    QString panelText(int index) const;
    int panelCount() const { return int(m_panels.size()); }

protected:
    bool event(QEvent *event) override;

private:
    // Where each panel stands and the height it needs at least.
    QList<QRect> panelPlaces() const;

    QList<QLabel *> m_panels;
    QList<QRect> m_places;
};

// Rows copied out of a query, so the connection can close at once.
class SnapshotModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SnapshotModel(QObject *parent = nullptr);
    // Replaces the rows with those of `query` (values trimmed, null as "").
    // Column headers are the query's field names.
    void load(QSqlQuery &query);
    void load(const RowSnapshot &snapshot);
    void setRows(const QStringList &headers, const QVector<QStringList> &rows);
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

    QString text(int row, int column) const;
    int columnIndex(const QString &name) const;
    const QStringList &fieldNames() const { return m_fields; }

private:
    QStringList m_fields;
    QStringList m_headers;
    QVector<QStringList> m_rows;
};
