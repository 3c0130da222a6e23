/*
 * Relabels the controls of a window by looking up their object names in an ini file of texts. Each
 * lookup passes the text now shown as the fallback, so one code path serves both found and missing
 * keys. A key missing from the new language's file therefore leaves the previous language's text
 * standing.
 */
#include "translate.h"

#include "records/program_state.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace brevik {

const char* const kTranslationsSection = "Translations";

QString TranslationFile(bool chinese) {
  // Fills AppPath when a window is translated before the program state was set up. The folder name
  // is appended directly, so AppPath has to end with a separator.
  if (AppPath.isEmpty()) InitProgramState();
  return AppPath + QStringLiteral("Lang/") +
         (chinese ? QStringLiteral("Chinese") : QStringLiteral("English")) + QStringLiteral(".lang");
}

Translations::Translations(const QString& path) {
  loaded_ = QFile::exists(path) && ini_.load(path);
}

QString Translations::caption(const QString& name, const QString& current) const {
  if (!loaded_ || name.isEmpty()) return current;
  // A control named BtnTest is looked up as "BtnTest.Caption".
  return ini_.readString(QLatin1String(kTranslationsSection), name + QStringLiteral(".Caption"), current);
}

QString Translations::hint(const QString& name, const QString& current) const {
  if (!loaded_ || name.isEmpty()) return current;
  return ini_.readString(QLatin1String(kTranslationsSection), name + QStringLiteral(".Hint"), current);
}

// Reads the file again on each call; to relabel several windows, load one Translations and use the
// other overload.
void TranslateForm(bool chinese, QWidget* form) {
  if (!form) return;
  const Translations t(TranslationFile(chinese));
  if (t.isLoaded()) TranslateForm(t, form);
}

void TranslateForm(const Translations& t, QWidget* form) {
  if (!form || !t.isLoaded()) return;
  // The search goes through all levels below the form but leaves out the form itself.
  const QList<QObject*> children = form->findChildren<QObject*>();
  for (QObject* o : children) {
    const QString name = o->objectName();
    if (name.isEmpty()) continue;
    if (auto* label = qobject_cast<QLabel*>(o)) {
      label->setText(t.caption(name, label->text()));
    } else if (auto* menu = qobject_cast<QMenu*>(o)) {
      menu->setTitle(t.caption(name, menu->title()));
    } else if (auto* action = qobject_cast<QAction*>(o)) {
      action->setText(t.caption(name, action->text()));
      action->setStatusTip(t.hint(name, action->statusTip()));
    } else if (auto* tool = qobject_cast<QToolButton*>(o)) {
      // This branch must stay ahead of the QAbstractButton one, because a QToolButton is also a
      // QAbstractButton and would get its caption there. Only the direct parent decides whether it
      // counts as a tool-bar button.
      if (qobject_cast<QToolBar*>(tool->parentWidget()))
        tool->setToolTip(t.hint(name, tool->toolTip()));
      else
        tool->setText(t.caption(name, tool->text()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
      // Check boxes, push buttons and radio buttons.
      button->setText(t.caption(name, button->text()));
    } else if (auto* group = qobject_cast<QGroupBox*>(o)) {
      group->setTitle(t.caption(name, group->title()));
    }
  }
}

void SetImeKeyboard(bool on, QWidget* window) {
  // The input method works on the focused input of the active window; the
  // window only says which one the caller means.
  Q_UNUSED(window);
  QInputMethod* im = QGuiApplication::inputMethod();
  // Without an input method there is nothing to switch.
  if (!im) return;
  if (on)
    im->show();
  else
    im->hide();
}

}  // namespace brevik
