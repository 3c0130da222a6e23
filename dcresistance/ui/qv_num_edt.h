// The device-number field: digits, letters and the blank only, at most its
// length limit of characters; other keys are dropped with a beep, and once the
// text is full every key but backspace is dropped silently.
#pragma once

#include <QLineEdit>

namespace quorvex {

class CQvNumEdt : public QLineEdit {
  Q_OBJECT
 public:
  explicit CQvNumEdt(QWidget* parent = nullptr);
  void SetMaxLength(int limit);
  int maxLengthLimit() const { return m_limit; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  // True when the key is passed on to the edit.
  bool OnChar(QKeyEvent* e);

 private:
  int m_limit = 0;  // 0: no limit
};

}  // namespace quorvex
