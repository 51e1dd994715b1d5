#pragma once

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
