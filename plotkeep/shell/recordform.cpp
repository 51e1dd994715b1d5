// The frame every record window shares: heading, busy pointer, Enter chain, Clear.

#include "shell/recordform.h"

#include "shell/colours.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QRadioButton>

// Gives each record window its shared frame and behaviour. The constructor styles the heading
// label, Frame sets the icon, caption and heading text, and Busy switches the window's pointer.
// SetEnterChain stores the Enter links and installs this form as event filter on each link's
// source, so that eventFilter can move the focus through FocusAndSelect when Return or Enter is
// pressed there. Clear resets the controls through ClearControls, drops the record on show and the
// exact amounts, empties the hidden key, and focuses the record list or else the first field.
RecordForm::RecordForm(QWidget* parent) : QWidget(parent), lblHeader(new QLabel(this)) {
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setAlignment(Qt::AlignCenter);
    lblHeader->setFrameShape(QFrame::Box);
    lblHeader->setFont(NamedFont({"Arial Black", "Liberation Sans"}, 12, true));
    lblHeader->setPalette(FixedPalette(Qt::white, CaptionBlue));
    lblHeader->setMargin(3);
    UseFixedColours(this, Qt::white);
}

void RecordForm::Frame(const QString& captionSuffix, const QString& heading) {
    NewSharedPlow();
    const QIcon icon(app::AppPath(QStringLiteral("/images/quillfen.ico")));
    // When the icon file cannot be loaded, the window keeps its default icon rather than being
    // given a null one.
    if (!icon.isNull()) {
        setWindowIcon(icon);
    }
    setWindowTitle(app::VersionCaption(captionSuffix));
    lblHeader->setText(heading);
}

void RecordForm::CloseWindow() {
    // Inside the main window the form is the widget of a QMdiSubWindow, and closing only the form
    // would leave its frame open, so the frame is closed instead.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
    } else {
        close();
    }
}

void RecordForm::Busy(bool on) {
    tk().SetWindowPointer(this, on ? Pointer::Hourglass : Pointer::Default);
}

void RecordForm::SetEnterChain(const QVector<EnterLink>& links) {
    chain_ = links;
    // The chain is replaced, not added to, so a source from an earlier call keeps the filter but
    // no longer matches any link, and its Enter passes through.
    for (const EnterLink& link : chain_) {
        link.from->installEventFilter(this);
    }
}

void RecordForm::FocusAndSelect(QWidget* field, bool select) {
    tk().SetFocus(field);
    // Selection keys go only to a plain line edit; an editable combo box gets its text selected
    // directly below.
    if (select && qobject_cast<QLineEdit*>(field)) {
        tk().SendSelectKeys(field);
    }
    // A drop-down that takes typed text shows an item ("Hand Tool", "Pounds"): given the
    // focus by the program, as when tabbed into, its text is selected so that typing
    // replaces the item instead of running on behind it.
    auto* combo = qobject_cast<QComboBox*>(field);
    if (combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
    }
}

bool RecordForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The first link whose source is the watched widget wins, and its consume flag decides
            // whether Enter also reaches that widget.
            for (const EnterLink& link : chain_) {
                if (link.from == watched) {
                    FocusAndSelect(link.to, link.select);
                    return link.consume;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RecordForm::ClearControls() {
    for (QComboBox* box : findChildren<QComboBox*>()) {
        // Index 0 selects the first item, but it does not replace what was typed into an editable
        // box, so the edit text is set to that item as well; an empty box is left with no
        // selection.
        box->setCurrentIndex(0);
        if (box->isEditable() && box->count() > 0) {
            box->setEditText(box->itemText(0));
        }
    }
    for (TextBox* box : findChildren<TextBox*>()) {
        box->clear();
    }
    for (NotesBox* box : findChildren<NotesBox*>()) {
        box->clear();
    }
    // The first option button of the window's group is the one chosen after Clear.
    const auto options = findChildren<QRadioButton*>(QRegularExpression(QStringLiteral("^optBox")));
    for (QRadioButton* option : options) {
        // Only optBox(0) is checked; as a radio button, checking it unchecks the other
        // auto-exclusive buttons that share its parent.
        if (option->objectName() == QLatin1String("optBox(0)")) {
            option->setChecked(true);
        }
    }
    for (QDateEdit* date : findChildren<QDateEdit*>()) {
        date->setDate(tk().Today());
    }
}

void RecordForm::Clear() {
    ClearControls();
    // The record on show and the exact amounts are dropped so that the next update is not checked
    // against, or written from, the record that was cleared.
    shown_.reset();
    exact_.clear();
    if (lblID_) {
        lblID_->clear();
    }
    // An update window puts the focus on its list so that a row can be taken; other windows start
    // at the first field with nothing selected.
    if (list_) {
        tk().SetFocus(list_);
    } else {
        FocusAndSelect(FirstField(), false);
    }
}
