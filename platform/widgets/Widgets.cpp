/*
 * Implements a toolbar addressed by string keys, a status bar addressed by panel number and a
 * read-only table model over copied rows. In the toolbar every lookup goes through button(), which
 * matches the action's objectName, and every trigger ends in buttonClicked(). The status bar
 * remembers where its panels last stood so that it can skip needless repaints. In the model both
 * load() overloads end in setRows(), and data() reads through text(), which does the bounds
 * checks.
 */
#include "Widgets.h"

#include <QAction>
#include <QEvent>
#include <QToolButton>

#include "Database.h"
#include "Pictures.h"

KeyedToolBar::KeyedToolBar(QWidget *parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

QAction *KeyedToolBar::addButton(const QString &key, const QString &caption, const QString &toolTip)
{
    QAction *action = addAction(caption);
    action->setObjectName(key);
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    // The key is captured by value, so the signal reports the key given here whatever happens to
    // the objectName later.
    connect(action, &QAction::triggered, this, [this, key] { emit buttonClicked(key); });
    return action;
}

QAction *KeyedToolBar::addButton(const QString &key, const QString &caption, const QString &toolTip,
                                 QStyle::StandardPixmap icon)
{
    QAction *action = addButton(key, caption, toolTip);
    action->setIcon(builtInPicture(icon));
    // A caption made from the text would lose its blanks.
    action->setIconText(caption);
    if (QWidget *button = widgetForAction(action))
        button->setFocusPolicy(Qt::NoFocus);
    return action;
}

QAction *KeyedToolBar::button(const QString &key) const
{
    // With duplicate keys the action added first wins; the comparison is case-sensitive.
    for (QAction *action : actions())
        if (action->objectName() == key)
            return action;
    return nullptr;
}

void KeyedToolBar::removeButton(const QString &key)
{
    // The action stays in the toolbar, so button() still finds it; bringing it back takes both
    // setVisible(true) and setEnabled(true).
    if (QAction *action = button(key)) {
        action->setVisible(false);
        action->setEnabled(false);
    }
}

void KeyedToolBar::click(const QString &key)
{
    if (QAction *action = button(key); action && action->isVisible() && action->isEnabled())
        action->trigger();
}

PanelStatusBar::PanelStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

QLabel *PanelStatusBar::addPanel(int widthPixels, const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Named before the append, so the number matches the index panel() takes: the first panel sees
    // size 0 and becomes panel_1.
    label->setObjectName(QStringLiteral("panel_%1").arg(m_panels.size() + 1));
    if (widthPixels > 0) {
        label->setFixedWidth(widthPixels);
        // Permanent widgets are not covered by the temporary texts of showMessage().
        addPermanentWidget(label, 0);
    } else {
        addPermanentWidget(label, 1);
    }
    m_panels.append(label);
    return label;
}

bool PanelStatusBar::event(QEvent *event)
{
    // A panel's new text asks the bar to lay out again, upon which the bar
    // repaints every panel; when no panel moved or grew, the panel's own
    // repaint is all it takes.
    if (event->type() == QEvent::LayoutRequest) {
        // The first request after a panel is added differs from m_places, so it takes the full
        // QStatusBar path; an unchanged list goes straight to QWidget and passes over QStatusBar's
        // handler.
        QList<QRect> places = panelPlaces();
        if (places == m_places)
            return QWidget::event(event);
        m_places = std::move(places);
    }
    return QStatusBar::event(event);
}

QList<QRect> PanelStatusBar::panelPlaces() const
{
    // Each panel gives two entries, its geometry and its minimum height packed into a rectangle,
    // e.g. 18 as (0, 0, 0, 18). The height is compared too because it can grow, as with a larger
    // font, while the geometry is still the old one.
    QList<QRect> places;
    for (QLabel *label : m_panels)
        places << label->geometry() << QRect(0, 0, 0, label->minimumSizeHint().height());
    return places;
}

QLabel *PanelStatusBar::panel(int index) const
{
    return index >= 1 && index <= m_panels.size() ? m_panels.at(index - 1) : nullptr;
}

void PanelStatusBar::setPanelText(int index, const QString &text)
{
    if (QLabel *label = panel(index))
        label->setText(text);
}

QString PanelStatusBar::panelText(int index) const
{
    QLabel *label = panel(index);
    return label ? label->text() : QString();
}

SnapshotModel::SnapshotModel(QObject *parent) : QAbstractTableModel(parent) { }

void SnapshotModel::load(QSqlQuery &query)
{
    load(Database::snapshot(query));
}

void SnapshotModel::load(const RowSnapshot &snapshot)
{
    setRows(snapshot.fields, snapshot.rows);
}

void SnapshotModel::setRows(const QStringList &headers, const QVector<QStringList> &rows)
{
    beginResetModel();
    // m_fields keeps the query's names for columnIndex(), while m_headers is what setHeaderData()
    // may rename; a reload therefore discards renamed headings.
    m_fields = headers;
    m_headers = headers;
    m_rows = rows;
    endResetModel();
}

void SnapshotModel::clear()
{
    beginResetModel();
    // Fields and headings stay, so an emptied grid keeps its columns.
    m_rows.clear();
    endResetModel();
}

int SnapshotModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SnapshotModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant SnapshotModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return text(index.row(), index.column());
}

QVariant SnapshotModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_headers.size() ? m_headers.at(section) : QVariant();
    return section + 1;
}

bool SnapshotModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= m_headers.size())
        return false;
    m_headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

QString SnapshotModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    const QStringList &values = m_rows.at(row);
    // A row may be shorter than the header list; its missing cells read as empty text.
    return column >= 0 && column < values.size() ? values.at(column) : QString();
}

int SnapshotModel::columnIndex(const QString &name) const
{
    // Gives -1 for an unknown name, which text() turns into an empty string.
    return int(m_fields.indexOf(name));
}
