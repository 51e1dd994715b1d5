#pragma once

#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>

#include "recordslots.h"

#include <functional>

class QMdiSubWindow;

// The area that holds the child windows, with the program's picture in its middle.
class PictureArea : public QMdiArea {
    Q_OBJECT
  public:
    using QMdiArea::QMdiArea;
    void setPicture(const QPixmap& picture);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
};

// The program's frame: menus, and the record windows as child windows.
class frmMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit frmMain(QWidget* parent = nullptr);

    PictureArea* Area() const { return area_; }

    // Plain open: shows the one window of its kind (made by `make` the first time),
    // brings it forward when it is already open, then cascades.
    QWidget* OpenChild(const QString& name, const std::function<QWidget*()>& make);
    // Guarded open: opens only when RefreshFiles(kind) shows rows, else says so.
    QWidget* GuardedOpen(sowery::RecordKind kind, const QString& emptyText, const QString& name,
                         const std::function<QWidget*()>& make);
    QWidget* FindChild(const QString& name) const;

    void Cascade();
    void TileVertically() { Tile(Qt::Vertical); }
    void TileHorizontally() { Tile(Qt::Horizontal); }
    void ArrangeIcons();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Load();
    void BuildMenus();
    QList<QMdiSubWindow*> Arranged() const;
    void Tile(Qt::Orientation orientation);
    PictureArea* area_;
};

// The main window once start-up has loaded it.
frmMain* MainWindow();
void SetMainWindow(frmMain* window);
