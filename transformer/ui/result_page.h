// A result page: the "参数设置" frame of parameter boxes over a ruled table
// of result fields. It sends its boxes to the instrument one setter each,
// shows the values of a result or record text by their labels, and empties
// its fields. Controls are named "IDC_<id>" after their control ids. The
// rules of each page are in protocol/result_pages; the four classes below only
// lay their fields out.
#pragma once

#include "protocol/result_pages.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace varnex {

class CDeviceLink;
class CFilteredEdit;

class CResultPage : public QWidget {
  Q_OBJECT
 public:
  CResultPage(int item, CDeviceLink* link, QWidget* parent);

  const PageRules& rules() const { return rules_; }
  int item() const { return rules_.item; }

  // Shows a message for each box whose value may not go out; true when none.
  bool CheckParams();
  // Sends the page's setters, only when every box passed CheckParams, and
  // stops at the first one that could not go out (its box has said so).
  // sent, when given, runs after each setter that went out with the number
  // gone so far. True when every setter went out.
  bool SendParams(const std::function<void(int sent)>& step = {});
  void ParseResult(const QString& text, bool isRecord);
  void ClearResults();
  void ClearAll();

  // The control with this id (box, field or row label), or null.
  QWidget* control(int id) const;
  QLabel* field(int id) const;
  CFilteredEdit* box(int id) const;
  QString fieldText(int id) const;
  QString boxText(int id) const;
  void setBoxText(int id, const QString& text);

 protected:
  struct Cell {
    const char* caption;
    int field;
    bool hidden = false;
  };
  // Layout helpers for the pages.
  void addParamRows(const std::vector<std::vector<int>>& rows);
  void addMeasurementTable();
  void addFieldRows(const std::vector<std::vector<Cell>>& rows);
  QLabel* makeField(int id);
  QLabel* makeRowLabel(int id, const char* text);
  QGridLayout* table(const QString& title, const QStringList& heads);
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

  QWidget* body_;

 private:
  void DoDataExchange(bool toBoxes);
  const PageRules& rules_;
  CDeviceLink* link_;
  std::map<int, QString> boxTexts_;  // the boxes' texts after a data exchange
};

class CDLZKDlg : public CResultPage {
  Q_OBJECT
 public:
  CDLZKDlg(CDeviceLink* link, QWidget* parent);
};

class CRLFXDlg : public CResultPage {
  Q_OBJECT
 public:
  CRLFXDlg(CDeviceLink* link, QWidget* parent);
};

class CKZSHDlg : public CResultPage {
  Q_OBJECT
 public:
  CKZSHDlg(CDeviceLink* link, QWidget* parent);
};

class CFZSHDlg : public CResultPage {
  Q_OBJECT
 public:
  CFZSHDlg(CDeviceLink* link, QWidget* parent);
};

}  // namespace varnex
