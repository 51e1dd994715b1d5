#pragma once

#include <QLayout>
#include <QList>

namespace reports {

// The row of a report window's commands. It wraps onto a further row when the window is
// narrower than the commands, so that a window that fits a small screen (or half of one)
// still shows every command.
class CommandBar : public QLayout {
  public:
    explicit CommandBar(QWidget* parent = nullptr);
    ~CommandBar() override;

    void addItem(QLayoutItem* item) override;
    void insertWidget(int index, QWidget* widget);
    // Room between two groups of commands.
    void addSpacing(int size);

    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Lays the items out in `rect` (when `place`); the height they take.
    int arrange(const QRect& rect, bool place) const;
    QList<QLayoutItem*> items_;
};

} // namespace reports
