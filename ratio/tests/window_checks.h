// Checks of a shown window's layout that the window tests share.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QStringList>
#include <QWidget>

// The captions of `window` that are cut short or that a box or button of the
// window covers.
inline QStringList CoveredCaptions(const QWidget* window) {
  auto rectOf = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
  QList<const QWidget*> boxes;
  for (const QWidget* w : window->findChildren<QWidget*>())
    if (w->isVisibleTo(window) && (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                                   qobject_cast<const QAbstractButton*>(w)))
      boxes << w;
  QStringList covered;
  for (const QLabel* l : window->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(window) || l->text().isEmpty()) continue;
    bool hidden = l->width() < l->sizeHint().width();
    for (const QWidget* b : boxes)
      if (!b->isAncestorOf(l) && rectOf(b).intersects(rectOf(l))) hidden = true;
    if (hidden) covered << l->text();
  }
  return covered;
}
