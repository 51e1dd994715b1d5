#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Shown at start-up while the database server is being reached, so that a server that
// takes long to answer (or never does) leaves something on screen; Cancel, Escape or the
// close box give up.
class frmConnecting : public QDialog {
    Q_OBJECT
  public:
    // `server`: the host (and port) as the grower named it.
    explicit frmConnecting(const QString& server, QWidget* parent = nullptr);
    bool Cancelled() const { return cancelled_; }

    QLabel* lblServer;
    QPushButton* cmdCancel;

  protected:
    void reject() override;

  private:
    bool cancelled_ = false;
};

// The server a database URL or keyword string names, as the grower wrote it: the host
// list with ports of "postgresql://user@host:port/db", or host= and port= of a keyword
// string; "this computer" when none is named (a local socket). The user name and any
// password stay out.
QString ServerOf(const QString& url);
