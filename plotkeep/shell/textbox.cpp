#include "shell/textbox.h"

#include "shell/numbers.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QValidator>

namespace {

// Refuses an edit that makes the text longer than the limit, unless the text was already
// longer (set by the window) and the edit does not lengthen it.
class LimitValidator : public QValidator {
  public:
    LimitValidator(QLineEdit* box, int limit) : QValidator(box), box_(box), limit_(limit) {}
    State validate(QString& input, int&) const override {
        if (input.size() <= limit_ || input.size() <= box_->text().size()) {
            return Acceptable;
        }
        return Invalid;
    }

  private:
    QLineEdit* box_;
    int limit_;
};

// The texts between the sections of a date format: the first after the first section.
QStringList SeparatorsOf(const QString& format) {
    QStringList separators;
    QString between;
    bool inSection = false;
    bool seen = false;
    for (const QChar c : format) {
        const bool letter = QStringLiteral("dMy").contains(c);
        if (letter && !inSection) {
            if (seen) {
                separators << between;
            }
            between.clear();
            seen = true;
        }
        if (!letter) {
            between += c;
        }
        inSection = letter;
    }
    return separators;
}

} // namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {}

void TextBox::setLimit(int characters) {
    limit_ = characters;
    setValidator(new LimitValidator(this, characters));
}

NotesBox::NotesBox(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
}

int NotesBox::room() const {
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    return limit_ - (toPlainText().size() - selected);
}

void NotesBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool inserts = !text.isEmpty() && (text[0].isPrint() || event->key() == Qt::Key_Return ||
                                             event->key() == Qt::Key_Enter);
    if (inserts && !(event->modifiers() & Qt::ControlModifier) && room() <= 0) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NotesBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) {
        return;
    }
    const int space = room();
    if (space > 0) {
        insertPlainText(source->text().left(space));
    }
}

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(DateEntryFormat());
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!plain || text.size() != 1) {
        movedOn_ = false;
        QDateEdit::keyPressEvent(event);
        return;
    }
    const QChar c = text.at(0);
    if (c.isDigit()) {
        const int section = currentSectionIndex();
        QDateEdit::keyPressEvent(event);
        movedOn_ = currentSectionIndex() != section;
        return;
    }
    // Tab and Enter carry a control character as their text; they move the focus, not the
    // section, and go on as before.
    if (c.isPunct() || c == QLatin1Char(' ')) {
        event->accept();
        const int next = currentSectionIndex() + 1;
        if (!movedOn_ && next < sectionCount()) {
            // As the regional separator would: the section typed so far stands, and the
            // next one is selected for typing.
            const QString separator = SeparatorsOf(displayFormat()).value(next - 1);
            if (!separator.isEmpty()) {
                QKeyEvent regional(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                                   separator.left(1));
                QDateEdit::keyPressEvent(&regional);
            }
        }
        movedOn_ = false;
        return;
    }
    movedOn_ = false;
    QDateEdit::keyPressEvent(event);
}

void DateBox::focusInEvent(QFocusEvent* event) {
    movedOn_ = false;
    QDateEdit::focusInEvent(event);
}

void DateBox::mousePressEvent(QMouseEvent* event) {
    movedOn_ = false;
    QDateEdit::mousePressEvent(event);
}
