/*
 * Implements a flowing layout for a bar of commands: items go left to right and wrap onto new rows
 * when the width runs out. setGeometry and heightForWidth share one pass, arrange, which either
 * places the items or only measures the height. Hidden items take no room, and spacer items add a
 * gap only after something on the same row. The layout owns its items and deletes them when it is
 * destroyed.
 */
#include "reports/commandbar.h"

#include <QWidget>

#include <algorithm>

namespace reports {

CommandBar::CommandBar(QWidget* parent) : QLayout(parent) {
    setSpacing(4);
    setContentsMargins(0, 0, 0, 0);
}

CommandBar::~CommandBar() {
    qDeleteAll(items_);
}

void CommandBar::addItem(QLayoutItem* item) {
    items_ << item;
    invalidate();
}

void CommandBar::insertWidget(int index, QWidget* widget) {
    addChildWidget(widget);
    // The index is clamped to 0..count(), so an out-of-range index inserts at the nearer end.
    items_.insert(std::clamp(index, 0, count()), new QWidgetItem(widget));
    invalidate();
}

void CommandBar::addSpacing(int size) {
    addItem(new QSpacerItem(size, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

QLayoutItem* CommandBar::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

// The height passed in is 0 because arrange reads only the rect's origin and width.
int CommandBar::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize CommandBar::minimumSize() const {
    // The widest command: everything else can wrap.
    QSize size;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty() && !item->spacerItem()) {
            size = size.expandedTo(item->minimumSize());
        }
    }
    const QMargins m = contentsMargins();
    return size.grownBy(m);
}

QSize CommandBar::sizeHint() const {
    // All in one row.
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : items_) {
        // Hidden commands are left out; spacers count toward the width, with spacing before each
        // counted item after the first.
        if (item->isEmpty() && !item->spacerItem()) {
            continue;
        }
        width += (width ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    return QSize(width, height).grownBy(contentsMargins());
}

void CommandBar::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Returns the height used, margins included; with `place` false nothing is moved.
int CommandBar::arrange(const QRect& rect, bool place) const {
    const QRect room = rect.marginsRemoved(contentsMargins());
    int x = room.x();
    int y = room.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty() && !item->spacerItem()) {
            continue; // a hidden command
        }
        const QSize size = item->sizeHint();
        if (item->spacerItem()) {
            // Room between groups, but never at the start of a row.
            if (x > room.x()) {
                x += size.width();
            }
            continue;
        }
        // Wraps only when the row already holds something, so an item wider than the room takes a
        // row alone. Example: room from 0 to 99, x at 60 and a 50-wide item: 110 > 100, so it
        // starts the next row at x 0.
        if (x > room.x() && x + size.width() > room.right() + 1) {
            x = room.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        if (place) {
            item->setGeometry(QRect(QPoint(x, y), size));
        }
        x += size.width() + spacing();
        rowHeight = std::max(rowHeight, size.height());
    }
    // y and rowHeight are absolute, so subtracting rect.y() gives the height from the rect's top,
    // top margin included, before the bottom margin is added.
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}

} // namespace reports
