/*
 * Filters what the operator types into a line edit. A key with text goes character by character
 * from keyPressEvent to typeChar, which first asks the subclass's OnChar and then applies the
 * typing limit before inserting at the caret. Text set by the program takes none of this path.
 */
#include "ui/qv_num_edt.h"

#include <QApplication>
#include <QKeyEvent>

namespace varnex {

namespace {
constexpr ushort kBackspace = 8;
}

CFilteredEdit::CFilteredEdit(QWidget* parent) : QLineEdit(parent) {
  // Pasting would go around the filter.
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
}

void CFilteredEdit::beep() {
  ++m_nBeeps;
  QApplication::beep();
}

bool CFilteredEdit::typeChar(ushort ch) {
  if (!OnChar(ch)) return false;
  if (ch == kBackspace) {
    backspace();
    return true;
  }
  // Typing replaces the selection, so selected characters do not count: with a limit of 5, a full
  // box with 2 selected gives 3 and accepts.
  if (m_nLimitText > 0 && text().size() - selectedText().size() >= m_nLimitText) {
    beep();
    return false;
  }
  insert(QString(QChar(ch)));
  return true;
}

void CFilteredEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Backspace) {
    typeChar(kBackspace);
    return;
  }
  const QString t = e->text();
  // Keys without a character (arrows, Home, Delete) edit as usual.
  if (t.isEmpty() || e->key() == Qt::Key_Delete) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  for (QChar c : t) typeChar(c.unicode());
}

bool CQvNumEdt::OnChar(ushort ch) {
  const QString t = text();
  const int dot = t.indexOf(QLatin1Char('.'));
  if (m_nMaxLength > 0 && t.size() >= m_nMaxLength && ch != kBackspace) return false;
  if (m_nIntDigits > 0 && dot < 0 && t.size() == m_nIntDigits && ch != '.' && ch != kBackspace) return false;
  // With two decimals, "1.2" gives 3 - 1 = 2 and takes another digit; "1.25" gives 3 and refuses
  // it.
  if (m_nDecDigits > 0 && dot > 0 && t.size() - dot > m_nDecDigits && ch != kBackspace) return false;
  if ((ch >= '0' && ch <= '9') || ch == kBackspace) return true;
  if (ch == '.' && !t.isEmpty() && dot <= 0) return true;
  beep();
  return false;
}

bool CIDEdit::OnChar(ushort ch) {
  if ((ch >= 32 && ch <= 127) || ch == kBackspace) return true;
  beep();
  return false;
}

bool CDigitsEdit::OnChar(ushort ch) {
  if ((ch >= '0' && ch <= '9') || ch == kBackspace) return true;
  beep();
  return false;
}

}  // namespace varnex
