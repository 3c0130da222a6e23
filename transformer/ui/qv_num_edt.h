// CQvNumEdt: a decimal-number box. Typed keys are filtered by the box's whole
// text (not the caret): digits and backspace, one "." that is not the first
// character, an integer-digit limit, a decimal-digit limit and a total
// length limit (0: none). Text the program puts in is not filtered.
// CIDEdit: the device-number box, which takes the characters 32 to 127 and
// backspace.
#pragma once

#include <QLineEdit>

namespace varnex {

// A box whose typed characters pass OnChar first; the data-exchange limit
// (the most characters the operator can type) applies after it.
class CFilteredEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CFilteredEdit(QWidget* parent = nullptr);
  // The most characters the operator can type; 0: no limit. Text put in by
  // the program may be longer.
  void SetLimitText(int n) { m_nLimitText = n; }
  int limitText() const { return m_nLimitText; }
  // Offers one typed character (8 for backspace); true when it goes to the
  // box.
  bool typeChar(ushort ch);
  int beeps() const { return m_nBeeps; }

 protected:
  virtual bool OnChar(ushort ch) = 0;
  void beep();
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int m_nLimitText = 0;
  int m_nBeeps = 0;
};

class CQvNumEdt : public CFilteredEdit {
  Q_OBJECT
 public:
  explicit CQvNumEdt(QWidget* parent = nullptr) : CFilteredEdit(parent) {}
  void SetIntDigits(int n) { m_nIntDigits = n; }
  void SetDecDigits(int n) { m_nDecDigits = n; }
  void SetMaxLength(int n) { m_nMaxLength = n; }

 protected:
  bool OnChar(ushort ch) override;

 private:
  int m_nIntDigits = 0;
  int m_nDecDigits = 0;
  int m_nMaxLength = 0;
};

class CIDEdit : public CFilteredEdit {
  Q_OBJECT
 public:
  explicit CIDEdit(QWidget* parent = nullptr) : CFilteredEdit(parent) {}

 protected:
  bool OnChar(ushort ch) override;
};

// The edit control's own number style: digits only.
class CDigitsEdit : public CFilteredEdit {
  Q_OBJECT
 public:
  explicit CDigitsEdit(QWidget* parent = nullptr) : CFilteredEdit(parent) {}

 protected:
  bool OnChar(ushort ch) override;
};

}  // namespace varnex
