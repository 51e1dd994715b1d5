#pragma once

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

// An entry field whose limit bounds what the user types, never a value the window puts in
// itself (QLineEdit's maxLength would cut a list's "$1,234,567.89" down to its limit).
class TextBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit TextBox(QWidget* parent = nullptr);
    void setLimit(int characters);
    int limit() const { return limit_; }

  private:
    int limit_ = 32767;
};

// A multi-line notes field with the same kind of limit on typing and pasting.
class NotesBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit NotesBox(QWidget* parent = nullptr);
    void setLimit(int characters) { limit_ = characters; }
    int limit() const { return limit_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    int room() const;
    int limit_ = 32767;
};

// A date field in the regional short form. A date typed with its separators gives that
// date: when a digit fills its section the field moves on by itself, and the separator
// typed next is then taken as already passed instead of skipping the section after it.
// Any separator character moves on, whatever the regional one is.
class DateBox : public QDateEdit {
    Q_OBJECT
  public:
    explicit DateBox(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    bool movedOn_ = false; // the last digit filled its section and moved to the next
};
