// Saving: the new key and its retry when taken, and the outcome shown to the user.

#include "shell/recordform.h"

#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QRandomGenerator>
#include <QThread>

QString RecordForm::NewKey(const QString& prefix, const QString& field,
                           sowery::RecordsetPtr (sowery::Plow::*fetch)()) {
    Busy(true);
    QString key;
    try {
        SharedRecordset = (SharedPlow().*fetch)();
    } catch (const sowery::ConnectionError&) {
        SharedRecordset.reset();
    }
    if (SharedRecordset && !SharedRecordset->IsEOF()) {
        const QVariant highest = SharedRecordset->Fields(field);
        const qint64 number =
            highest.isNull() || highest.toLongLong() == 0 ? 1 : highest.toLongLong() + 1;
        key = prefix + QString::number(number);
    }
    CloseSharedRecordset();
    Busy(false);
    return key;
}

bool RecordForm::Written(const std::function<bool()>& write) {
    try {
        return write();
    } catch (const sowery::ConnectionError&) {
        return false;
    }
}

bool RecordForm::Updated(const std::function<bool()>& update) {
    gone_ = false;
    changed_ = false;
    if (!Written(update)) {
        changed_ = SharedPlow().ChangedMeanwhile();
        return false;
    }
    gone_ = SharedPlow().Changed() == 0;
    return !gone_;
}

bool RecordForm::AskAnother(const QString& confirmation, const QString& question) {
    Busy(false);
    return tk().MsgBox(confirmation + QStringLiteral("\r\n\r\n") + question, Buttons::YesNo,
                       Icon::Question, QString(), Answer::No) == Answer::Yes;
}

void RecordForm::ShowFailure(const QString& message) {
    Busy(false);
    tk().MsgBox(message, Buttons::Ok, Icon::Critical);
}

bool RecordForm::AddWithNewKey(Record& record, int keyElement, const KeyRule& rule,
                               const std::function<bool(const Record&)>& add) {
    // Two copies of the program saving at once can both read the same highest ID; the
    // one that loses takes the next number rather than telling the user to try again.
    // A short pause of varied length before the next try keeps two copies that save in a
    // tight loop from colliding again and again in step.
    constexpr int Attempts = 5;
    qint64 taken = 0; // the number of the key found taken last
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        QString key = NewKey(rule.prefix, rule.field, rule.fetch);
        if (key.isEmpty()) {
            return false;
        }
        // Never offer the same taken number twice, even if the highest ID has not moved.
        const qint64 number = key.mid(rule.prefix.size()).toLongLong();
        if (taken > 0 && number <= taken) {
            key = rule.prefix + QString::number(taken + 1);
        }
        record.strText[keyElement] = key;
        Busy(true);
        if (Written([&] { return add(record); })) {
            // The library may have moved on to the next free key inside its transaction.
            record.strText[keyElement] = SharedPlow().StoredKey();
            return true;
        }
        if (!SharedPlow().KeyTaken()) {
            return false;
        }
        taken = key.mid(rule.prefix.size()).toLongLong();
        QThread::msleep(QRandomGenerator::global()->bounded(1, 10 * (attempt + 2)));
    }
    return false;
}

void RecordForm::Finish(bool written, const Outcome& texts) {
    Busy(false);
    if (!written && gone_) {
        gone_ = false;
        ShowFailure(texts.failed + QStringLiteral("\r\n\r\n") + QLatin1String(RecordGoneText));
        Clear();
        FillList();
        return;
    }
    if (!written && changed_) {
        changed_ = false;
        ShowFailure(texts.failed + QStringLiteral("\r\n\r\n") + QLatin1String(RecordChangedText));
        ShowStored();
        return;
    }
    if (!written) {
        ShowFailure(texts.failed);
        return;
    }
    if (texts.question.isEmpty()) {
        tk().MsgBox(texts.confirmation, Buttons::Ok, Icon::Information);
        CloseWindow();
        return;
    }
    if (AskAnother(texts.confirmation, texts.question)) {
        Clear();
        FillList();
    } else {
        CloseWindow();
    }
}
