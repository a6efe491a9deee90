#include "platform/KeyChoice.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QItemSelectionModel>
#include <QTableWidget>

namespace zl {

namespace {

bool plainKey(const QKeyEvent* k)
{
    return (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

// A key that moves a list's highlight.
bool movingKey(int key)
{
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

bool confirmKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
}

// Watches one list: the key the list is taking, and the highlight it moves.
class ListChoiceWatch : public QObject {
public:
    ListChoiceWatch(QListWidget* list, ListChoiceKeys keys, std::function<void(int)> chosen)
        : QObject(list), list_(list), keys_(keys), chosen_(std::move(chosen))
    {
        list->installEventFilter(this);
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            keying_ = false;
            run(list_->row(item));
        });
        if (keys_ == ListChoiceKeys::Moving) {
            // The list selects the item and then makes it current (or the
            // other way round): the choice is made once both are done.
            connect(list, &QListWidget::currentRowChanged, this, [this] { movedByKey(); });
            connect(list, &QListWidget::itemSelectionChanged, this, [this] { movedByKey(); });
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != list_)
            return false;
        switch (e->type()) {
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(e);
            keying_ = false;
            if (!plainKey(k))
                return false;
            QListWidgetItem* current = list_->currentItem();
            if (keys_ == ListChoiceKeys::Confirming) {
                if (!confirmKey(k->key()) || !current)
                    return false;
                list_->setCurrentItem(current);
                run(list_->row(current));
                return true;
            }
            // Space on the item already chosen chooses it again, as a click
            // on it does; any other key chooses what it highlights.
            if ((k->key() == Qt::Key_Space || k->key() == Qt::Key_Select) && current && current->isSelected()) {
                run(list_->row(current));
                return true;
            }
            keying_ = true;
            movingFrom_ = movingKey(k->key()) ? list_->currentRow() : -1;
            return false;
        }
        case QEvent::KeyRelease:
            // A list that takes the keyboard marks an item without choosing
            // it; a key that cannot move from there (Home on the first item,
            // any key in a list of one) chooses that item, as it chooses any
            // item it moves to.
            if (keying_ && movingFrom_ >= 0 && movingFrom_ == list_->currentRow() &&
                list_->selectionMode() == QAbstractItemView::SingleSelection) {
                QListWidgetItem* current = list_->currentItem();
                if (current && !current->isSelected()) {
                    list_->setCurrentItem(current);
                    return false;
                }
            }
            keying_ = false;
            return false;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // The key has been taken (or the list has let go of the
            // keyboard): later moves are the program's.
            keying_ = false;
            return false;
        default:
            return false;
        }
    }

private:
    void movedByKey()
    {
        if (!keying_)
            return;
        QListWidgetItem* current = list_->currentItem();
        if (!current || !current->isSelected())
            return;
        keying_ = false;
        run(list_->row(current));
    }
    void run(int row)
    {
        if (row >= 0 && chosen_)
            chosen_(row);
    }

    QListWidget* list_;
    ListChoiceKeys keys_;
    std::function<void(int)> chosen_;
    bool keying_ = false;
    int movingFrom_ = -1;   // the highlighted row a moving key started at
};

class GridChoiceWatch : public QObject {
public:
    GridChoiceWatch(QTableWidget* grid, std::function<void(int, int)> chosen, std::function<void(int, int)> opened,
                    int firstRow)
        : QObject(grid), grid_(grid), chosen_(std::move(chosen)), opened_(std::move(opened)), firstRow_(firstRow)
    {
        grid->installEventFilter(this);
        connect(grid, &QTableWidget::cellClicked, this, [this](int r, int c) { chosen_(r, c); });
        if (opened_)
            connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { opened_(r, c); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != grid_ || e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool ctrlOnly = (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        if ((k->key() == Qt::Key_Home || k->key() == Qt::Key_End) && (plainKey(k) || ctrlOnly))
            return toEnd(k->key() == Qt::Key_End);
        if (!plainKey(k))
            return false;
        const bool space = k->key() == Qt::Key_Space || k->key() == Qt::Key_Select;
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (!space && !(enter && opened_))
            return false;
        const int r = grid_->currentRow(), c = grid_->currentColumn();
        if (r < 0 || c < 0)
            return false;
        grid_->setCurrentCell(r, c);
        (space ? chosen_ : opened_)(r, c);
        return true;
    }

private:
    // The first or the last row of values shown becomes current, in the
    // column the user is in (the first shown where none is).
    bool toEnd(bool last)
    {
        const int rows = grid_->rowCount(), columns = grid_->columnCount();
        int row = last ? rows - 1 : firstRow_;
        while (row >= firstRow_ && row < rows && grid_->isRowHidden(row))
            row += last ? -1 : 1;
        int column = std::max(grid_->currentColumn(), 0);
        while (column < columns && grid_->isColumnHidden(column))
            ++column;
        if (row < firstRow_ || row >= rows || column >= columns)
            return true;
        const QItemSelectionModel::SelectionFlags how = grid_->selectionMode() == QAbstractItemView::NoSelection
                                                            ? QItemSelectionModel::NoUpdate
                                                            : QItemSelectionModel::ClearAndSelect;
        grid_->selectionModel()->setCurrentIndex(grid_->model()->index(row, column), how);
        grid_->scrollTo(grid_->currentIndex());
        return true;
    }

    QTableWidget* grid_;
    std::function<void(int, int)> chosen_;
    std::function<void(int, int)> opened_;
    int firstRow_;
};

// Keeps a grid's current cell for the keys: the cell the user was on,
// noted as it changes, is made current again when the keys come to the grid
// and find none (a refill cleared it).
class GridCellKeeper : public QObject {
public:
    GridCellKeeper(QAbstractItemView* grid, int firstRow)
        : QObject(grid), grid_(grid), viewport_(grid->viewport()), firstRow_(firstRow)
    {
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The grid and its viewport still send events while the grid is
        // destroyed, after its view has gone (the cast fails from then on):
        // nothing of the view may be asked then.
        if (!qobject_cast<QAbstractItemView*>(static_cast<QObject*>(grid_)))
            return false;
        if (watched == viewport_) {
            // A click has made its cell current as its button comes up.
            if (e->type() == QEvent::MouseButtonRelease)
                note();
            return false;
        }
        if (watched != grid_)
            return false;
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            ensureCurrent();
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            note();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void note()
    {
        const QModelIndex current = grid_->currentIndex();
        if (current.isValid())
            kept_ = {current.row(), current.column()};
    }
    void ensureCurrent()
    {
        QAbstractItemModel* model = grid_->model();
        if (!model || !grid_->selectionModel())
            return;
        const QModelIndex current = grid_->currentIndex();
        if (current.isValid()) {
            kept_ = {current.row(), current.column()};
            return;
        }
        const int rows = model->rowCount(grid_->rootIndex()), columns = model->columnCount(grid_->rootIndex());
        if (rows <= 0 || columns <= 0)
            return;
        auto* table = qobject_cast<QTableView*>(grid_);
        const auto rowShown = [&](int r) { return !table || !table->isRowHidden(r); };
        const auto columnShown = [&](int c) { return !table || !table->isColumnHidden(c); };
        // The kept cell, else the first of `firstRow`, moved onto the grid
        // as it is now and off rows and columns folded away.
        int row = std::clamp(kept_.row >= 0 ? kept_.row : firstRow_, 0, rows - 1);
        int column = std::clamp(kept_.column >= 0 ? kept_.column : 0, 0, columns - 1);
        while (row < rows - 1 && !rowShown(row))
            ++row;
        while (row > 0 && !rowShown(row))
            --row;
        while (column < columns - 1 && !columnShown(column))
            ++column;
        while (column > 0 && !columnShown(column))
            --column;
        if (!rowShown(row) || !columnShown(column))
            return;
        const QModelIndex cell = model->index(row, column, grid_->rootIndex());
        const QItemSelectionModel::SelectionFlags how = grid_->selectionMode() == QAbstractItemView::NoSelection
                                                            ? QItemSelectionModel::NoUpdate
                                                            : QItemSelectionModel::ClearAndSelect;
        grid_->selectionModel()->setCurrentIndex(cell, how);
        kept_ = {row, column};
    }

    struct Cell {
        int row = -1, column = -1;
    };
    QAbstractItemView* grid_;
    const QObject* viewport_;
    int firstRow_;
    Cell kept_;
};

} // namespace

void OnListChoice(QListWidget* list, ListChoiceKeys keys, std::function<void(int row)> chosen)
{
    new ListChoiceWatch(list, keys, std::move(chosen));
}

void OnGridChoice(QTableWidget* grid, std::function<void(int row, int column)> chosen,
                  std::function<void(int row, int column)> opened, int firstRow)
{
    GridKeys(grid, firstRow);
    new GridChoiceWatch(grid, std::move(chosen), std::move(opened), firstRow);
}

void GridKeys(QAbstractItemView* grid, int firstRow)
{
    grid->setTabKeyNavigation(false);
    new GridCellKeeper(grid, firstRow);
}

} // namespace zl
