// TFrmTest, "详细数据": one kept measurement row in full, read-only. The
// winding, per-step and tap-count fields show only for the modes that have
// them.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;

namespace ratoxa {

class TFrmTest : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmTest(QWidget *owner = nullptr);

  // Fills the fields from a data grid row (21 columns).
  void ShowRow(const QStringList &row);

  QLineEdit *EdtDefineChange, *EdtGroupSerial, *EdtStep, *EdtPole;
  QLineEdit *EdtKAB, *EdtKBC, *EdtKCA, *EdtEab, *EdtEbc, *EdtEca;
  QLineEdit *EdtWorkType, *EdtHVolt, *EdtLVolt, *EdtLine, *EdtAdjustVolt, *EdtPointNum;
  QLineEdit *EdtDeviceNum, *EdtTestUser, *EdtTestAdd, *EdtTime;
  QLabel *lblLine, *lblAdjustVolt, *lblAdjustUnit, *lblPointNum;
};

}  // namespace ratoxa
