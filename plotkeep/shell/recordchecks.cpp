// The check tables: each check in order until the first that fails.

#include "shell/recordform.h"

#include "shell/numbers.h"
#include "shell/toolkit.h"

#include <QComboBox>
#include <QDateEdit>

// Each table entry becomes a FieldCheck whose test holds the widget found by the entry's field
// name, with the entry's message and select flag. The list is then handed to the other overload.
// An empty or unknown name gives a null widget, and every test below then passes.
bool RecordForm::RunChecks(const QVector<Check>& checks) {
    QVector<FieldCheck> run;
    run.reserve(checks.size());
    for (const Check& check : checks) {
        QWidget* field = Control(check.field);
        std::function<bool()> fails;
        switch (check.test) {
        // Combo boxes and notes boxes fail on empty text, and so do line edits; any other kind of
        // widget never fails this test.
        case Test::Missing:
            fails = [field] {
                if (auto* combo = qobject_cast<QComboBox*>(field)) {
                    return combo->currentText().isEmpty();
                }
                if (auto* notes = qobject_cast<NotesBox*>(field)) {
                    return notes->toPlainText().isEmpty();
                }
                auto* line = qobject_cast<QLineEdit*>(field);
                return line && line->text().isEmpty();
            };
            break;
        // An empty box passes here, so an optional amount is judged only by a Missing entry. Only
        // text that is present and refused by IsNumberText fails.
        case Test::NotNumber:
            fails = [field] {
                auto* line = qobject_cast<QLineEdit*>(field);
                return line && !line->text().isEmpty() && !IsNumberText(line->text());
            };
            break;
        case Test::AfterToday:
            // The test fails only for a date edit holding a day later than today; any other widget
            // passes.
            fails = [field] {
                auto* date = qobject_cast<QDateEdit*>(field);
                return date && date->date() > tk().Today();
            };
            break;
        }
        run.append({fails, check.message, field, check.select});
    }
    return RunChecks(run);
}

// The checks run in table order and stop at the first that fails. Busy is ended before its message
// box, focus and selection then go to its field, and the form is refused.
bool RecordForm::RunChecks(const QVector<FieldCheck>& checks) {
    Busy(true);
    for (const FieldCheck& check : checks) {
        if (check.fails()) {
            Busy(false);
            tk().MsgBox(check.message, Buttons::Ok, Icon::Critical);
            FocusAndSelect(check.focus, check.select);
            return false;
        }
    }
    Busy(false);
    return true;
}
