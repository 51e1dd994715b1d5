#pragma once

#include "shell/recordform.h"

class QLabel;
class QPushButton;

// Removes crop, equipment and supplier records, each from a panel of its own. The library
// asks the one confirmation; the window reports the outcome.
class frmRemoval : public RecordForm {
    Q_OBJECT
  public:
    explicit frmRemoval(QWidget* parent = nullptr);

    // One panel: its list, its selection labels, its two buttons.
    struct Panel;
    ListView* List(int panel) const;
    QLabel* lblData(int i) const { return labels_.value(i); }

  private:
    void Fill(int panel);
    void Take(int panel);
    void ClearPanel(int panel);
    void Delete(int panel);

    QVector<ListView*> lists_;
    QVector<QLabel*> labels_;
};
