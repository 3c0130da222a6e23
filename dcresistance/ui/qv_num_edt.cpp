/*
 * Filters what is typed or pasted into a line edit. keyPressEvent lets OnChar judge backspace and
 * printable characters and sends other keys straight to QLineEdit, while the validator set in the
 * constructor covers pasting. SetMaxLength feeds both the base class and the m_limit that OnChar
 * tests.
 */
#include "ui/qv_num_edt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace quorvex {

CQvNumEdt::CQvNumEdt(QWidget* parent) : QLineEdit(parent) {
  // Pasted text obeys the same rule as typed keys.
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z ]*")), this));
}

void CQvNumEdt::SetMaxLength(int limit) {
  m_limit = limit;
  // 32767 is QLineEdit's own default maximum, so a limit of zero or below lifts an earlier one.
  setMaxLength(limit > 0 ? limit : 32767);
}

bool CQvNumEdt::OnChar(QKeyEvent* e) {
  if (e->key() == Qt::Key_Backspace) return true;
  if (m_limit > 0 && text().size() >= m_limit) return false;
  const QString t = e->text();
  if (t.size() != 1) return false;
  const QChar c = t.at(0);
  const ushort u = c.unicode();
  const bool allowed = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == ' ';
  if (!allowed) QApplication::beep();
  return allowed;
}

void CQvNumEdt::keyPressEvent(QKeyEvent* e) {
  const QString t = e->text();
  const bool character = e->key() == Qt::Key_Backspace ||
                         (t.size() == 1 && t.at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier));
  if (!character) {
    // Navigation, Delete and the editing shortcuts are not characters.
    QLineEdit::keyPressEvent(e);
    return;
  }
  // A refused key is still marked accepted, so it doesn't travel on to the parent widget.
  if (OnChar(e)) QLineEdit::keyPressEvent(e);
  else e->accept();
}

}  // namespace quorvex
