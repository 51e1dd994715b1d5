/*
 * Implements the Remove Records window: three side-by-side panels for crops, equipment and
 * suppliers, built from one static table. Each panel has a list, a row of labels showing the
 * picked record, and Delete and Clear buttons. Every handler takes a panel index p that selects
 * both a table entry and a list in lists_. labels_ is one flat vector in which each panel's labels
 * begin at its firstLabel. Picking a row copies it into the labels, Delete removes the record
 * whose key is in the first label, and Fill reloads a list from the database.
 */
#include "removal/frmremoval.h"

#include "removal/feature.h"
#include "shell/colours.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QWidget* OpenRemoval(frmMain* main) {
    return main->OpenChild(QStringLiteral("frmRemoval"), [] { return new frmRemoval(); });
}

// One panel's description; `load` and `remove` are Plow member pointers, called to fill its list
// and to delete one record by key.
struct frmRemoval::Panel {
    const char* frame;
    const char* title;
    const char* list;
    sowery::RecordKind recordKind; // for RefreshFiles
    QVector<RecordForm::ListColumn> columns;
    sowery::RecordsetPtr (sowery::Plow::*load)();
    bool (sowery::Plow::*remove)(const QString&);
    // Index into labels_ of this panel's first label; it must equal the number of labels of all
    // earlier panels: crops have 3, so equipment starts at 3, and equipment has 2, so suppliers
    // start at 5.
    int firstLabel;
    // One width per label; its size is also the number of labels and of list columns sized to
    // match.
    QVector<int> labelWidths;
    const char* deleteButton;
    const char* clearButton;
    const char* kind; // "Crop", "Equipment", "Supplier"
};

namespace {

using Show = RecordForm::Show;
const Qt::Alignment L = Qt::AlignLeft;

// Built once on the first call; the order here is the index p used by the constructor, lists_ and
// every handler.
const QVector<frmRemoval::Panel>& Panels() {
    static const QVector<frmRemoval::Panel> panels{
        {"Frame1",
         "[ Crop Records ]",
         "lvCrops",
         sowery::RecordKind::Crops,
         {{"I D  #", L, "CropID", Show::Text},
          {"Crop Name", L, "CropName", Show::Text},
          {"Date", L, "PlantDate", Show::Date}},
         &sowery::Plow::LoadCrops,
         &sowery::Plow::DeleteCrop,
         0,
         {55, 118, 100},
         "cmdDeleteCrop",
         "cmdClearCrop",
         "Crop"},
        {"Frame2",
         "[ Equipment Records ]",
         "lvEquip",
         sowery::RecordKind::Equipment,
         {{"I D  #", L, "EquipID", Show::Text}, {"Equipment Name", L, "EquipName", Show::Text}},
         &sowery::Plow::LoadEquip,
         &sowery::Plow::DeleteEquipment,
         3,
         {55, 218},
         "cmdDeleteEquip",
         "cmdClearEquip",
         "Equipment"},
        {"Frame3",
         "[ Supplier Records ]",
         "lvSuppliers",
         sowery::RecordKind::Suppliers,
         {{"I D  #", L, "VendorID", Show::Text}, {"Supplier Name", L, "Supplier", Show::Text}},
         &sowery::Plow::LoadVendorNames,
         &sowery::Plow::DeleteVendor,
         5,
         {55, 218},
         "cmdDeleteSupplier",
         "cmdClearSupplier",
         "Supplier"},
    };
    return panels;
}

} // namespace

frmRemoval::frmRemoval(QWidget* parent) : RecordForm(parent) {
    setObjectName(QStringLiteral("frmRemoval"));
    setFont(QFont(QStringLiteral("Arial"), 10));
    Frame(QStringLiteral(".1   Remove Records"), QStringLiteral("Remove  Records"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(lblHeader);
    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    const auto& panels = Panels();
    for (int p = 0; p < panels.size(); ++p) {
        const Panel& panel = panels[p];
        auto* frame = new QGroupBox(QString::fromLatin1(panel.title), this);
        frame->setObjectName(QString::fromLatin1(panel.frame));
        // Font and colour of the title by font and palette: a style sheet on the panel
        // would give everything inside it the desktop's colours instead of the window's.
        frame->setFont(NamedFont({"Arial Black", "Liberation Sans"}, 11.25, true));
        frame->setPalette(FixedPalette(Qt::white, QColor(0, 0, 255)));
        auto* inside = new QVBoxLayout(frame);
        auto* list = new ListView(frame);
        list->setObjectName(QString::fromLatin1(panel.list));
        // The title minus its first two and last two characters: "[ Crop Records ]" becomes "Crop
        // Records".
        list->setAccessibleName(QString::fromLatin1(panel.title).mid(2).chopped(2));
        list->setMinimumSize(283, 361);
        list->setFont(font());
        SetListColumns(list, panel.columns);
        // The columns as wide as the labels under them, which show the same values.
        for (int c = 0; c < panel.labelWidths.size(); ++c) {
            // Only the first column gets 6 extra pixels, so the crop id column is 61 wide over a
            // 55-wide label.
            list->header()->resizeSection(c, panel.labelWidths[c] + (c == 0 ? 6 : 0));
        }
        lists_ << list;
        inside->addWidget(list, 1);
        auto* labels = new QHBoxLayout;
        for (int i = 0; i < panel.labelWidths.size(); ++i) {
            auto* label = new QLabel(frame);
            // Names run on across panels: crops get lblData(0) to (2), equipment (3) and (4),
            // suppliers (5) and (6).
            label->setObjectName(QStringLiteral("lblData(%1)").arg(panel.firstLabel + i));
            label->setFrameShape(QFrame::Box);
            label->setFont(font());
            label->setPalette(FixedPalette(Qt::white));
            label->setFixedHeight(25);
            label->setMinimumWidth(panel.labelWidths[i]);
            // The stretch factor equals the width, so extra room is shared out in the labels' own
            // proportions.
            labels->addWidget(label, panel.labelWidths[i]);
            labels_ << label;
        }
        inside->addLayout(labels);
        // Delete at the left of the panel, Clear at the right.
        auto* buttons = new QHBoxLayout;
        const auto panelButton = [&](const char* name, const QString& caption) {
            auto* button = new QPushButton(caption, frame);
            button->setObjectName(QString::fromLatin1(name));
            // With auto-default off, the button does not become the default button on getting
            // focus.
            button->setAutoDefault(false);
            button->setFont(NamedFont({"Arial Black", "Liberation Sans"}, 9.75, true));
            button->setMinimumWidth(79);
            return button;
        };
        QPushButton* remove = panelButton(panel.deleteButton, QStringLiteral("Delete"));
        QPushButton* clear = panelButton(panel.clearButton, QStringLiteral("Clear"));
        // Three panels show the same two captions; a screen reader says whose button it is.
        const QString whose = QString::fromLatin1(panel.kind).toLower();
        remove->setAccessibleName(QStringLiteral("Delete ") + whose);
        clear->setAccessibleName(QStringLiteral("Clear ") + whose);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        buttons->addWidget(clear);
        inside->addLayout(buttons);
        row->addWidget(frame);

        // p is captured by value, so each panel's signals reach their own index.
        connect(list, &ListView::ItemTaken, this, [this, p] { Take(p); });
        connect(remove, &QPushButton::clicked, this, [this, p] { Delete(p); });
        connect(clear, &QPushButton::clicked, this, [this, p] { ClearPanel(p); });
    }
    // The planting date tells two plantings of one crop apart.
    labels_[2]->setToolTip(QStringLiteral(" Date of planting "));

    // eXit is the conventions' own button, which closes the window.
    Build({}, {{QStringLiteral("cmdExit"), QStringLiteral("e&Xit")}});
    QPushButton* exit = cmdExit();
    exit->setFont(NamedFont({"Arial Black", "Liberation Sans"}, 14.25, true));
    exit->setMinimumWidth(163);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(exit);
    bottom->addStretch(1);
    outer->addLayout(bottom);

    Busy(false);
    for (int p = 0; p < panels.size(); ++p) {
        Fill(p);
    }
    lists_[0]->setFocus();
}

ListView* frmRemoval::List(int panel) const {
    // value returns null for an index outside the three panels instead of reading out of range.
    return lists_.value(panel);
}

void frmRemoval::Fill(int p) {
    const Panel& panel = Panels()[p];
    ListView* list = lists_[p];
    Busy(true);
    // This call only tells whether the table has rows; the rows shown come from the panel's own
    // load call further down.
    SharedRecordset = SharedPlow().RefreshFiles(panel.recordKind, QString());
    if (!SharedRecordset) {
        // The table could not be read: the list stays as it was.
        CloseSharedRecordset();
        Busy(false);
        return;
    }
    // A recordset that is at both EOF and BOF holds no rows.
    const bool empty = SharedRecordset->IsEOF() && SharedRecordset->IsBOF();
    CloseSharedRecordset();
    if (empty) {
        // An empty table empties the list rather than leaving rows from an earlier fill.
        list->Clear();
    } else {
        FillRecordList(list, panel.columns, [&panel] { return (SharedPlow().*panel.load)(); });
    }
    Busy(false);
}

void frmRemoval::Take(int p) {
    ListView* list = lists_[p];
    // A negative row means nothing is selected, and the labels keep what they showed.
    const int row = list->SelectedRow();
    if (row >= 0) {
        const Panel& panel = Panels()[p];
        for (int i = 0; i < panel.labelWidths.size(); ++i) {
            // Label 0 gets the row's key and each other label the text of the matching column: for
            // equipment, the id and then the name from column 1.
            labels_[panel.firstLabel + i]->setText(i == 0 ? list->Key(row) : list->Text(row, i));
        }
    }
    Busy(false);
}

void frmRemoval::ClearPanel(int p) {
    const Panel& panel = Panels()[p];
    for (int i = 0; i < panel.labelWidths.size(); ++i) {
        labels_[panel.firstLabel + i]->clear();
    }
    tk().SetFocus(lists_[p]);
}

void frmRemoval::Delete(int p) {
    const Panel& panel = Panels()[p];
    const QString kind = QString::fromLatin1(panel.kind);
    // The key comes from the label, not the list's selection, so Delete acts on what Take last
    // copied there; after Clear it is empty.
    const QString key = labels_[panel.firstLabel]->text();
    if (key.isEmpty()) {
        tk().MsgBox(QStringLiteral("No %1 record selected! ").arg(kind), Buttons::Ok,
                    Icon::Critical);
        return;
    }
    Busy(true);
    // Reached through the panel's member pointer, so panel 0 calls DeleteCrop, 1 DeleteEquipment
    // and 2 DeleteVendor.
    const bool deleted = Written([&] { return (SharedPlow().*panel.remove)(key); });
    Busy(false);
    if (!deleted) {
        tk().MsgBox(QStringLiteral("%1 record was NOT deleted! ").arg(kind), Buttons::Ok,
                    Icon::Exclamation);
        return;
    }
    // Gone from the database, so gone from the panel whatever comes next: a second Delete
    // must not "delete" it again.
    lists_[p]->Model()->removeKey(key);
    // With the labels empty, a second Delete stops at the no-record message.
    for (int i = 0; i < panel.labelWidths.size(); ++i) {
        labels_[panel.firstLabel + i]->clear();
    }
    if (SharedPlow().Changed() == 0) {
        // Nothing was deleted here: the record had gone before the Yes.
        tk().MsgBox(
            QStringLiteral("This %1 record had already been removed, perhaps on another computer. ")
                .arg(kind),
            Buttons::Ok, Icon::Information);
        return;
    }
    // Both %1 take the same kind: "Crop Record Deleted! Do you want to delete another Crop record?
    // ".
    const Answer another = tk().MsgBox(
        QStringLiteral("%1 Record Deleted! Do you want to delete another %1 record? ").arg(kind),
        Buttons::YesNo, Icon::Question, QString(), Answer::No);
    if (another == Answer::Yes) {
        // Only Yes reloads the list from the database; after No it keeps its rows minus the
        // deleted key.
        Fill(p);
        tk().SetFocus(lists_[p]);
    }
}
