// The maintenance-system export (ActPMS): the save dialog whose filter entry
// names the test item and whether it is added or overwritten, and the
// workbook written from the loaded test.
#pragma once

#include "export/pms_items.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace brevik {

class TFrmMain;

// How the save dialog is shown (tests answer it): the starting folder, the
// filter entries and the title in; the chosen file out (empty when
// cancelled) and the index of the chosen entry in *entry.
using PmsFileChooser = std::function<QString(QWidget* parent, const QString& folder,
                                             const QStringList& entries, const QString& title, int* entry)>;
void SetPmsFileChooser(PmsFileChooser chooser);

// What the item sheet and the front page take from the loaded test.
TPmsInput PmsInputOf(const TFrmMain& main);

}  // namespace brevik
