#include "shell/textbox.h"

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
