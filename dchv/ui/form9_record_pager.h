// TForm9, the pager of the instrument's stored records.
#pragma once

#include "protocol/frames.h"
#include "ui/picture_window.h"

#include <QPlainTextEdit>

namespace plorn {

class TForm9 : public PictureForm {
  Q_OBJECT
 public:
  explicit TForm9(Plorn& app);
  QPlainTextEdit* RichEdit1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;  // "上一页"
  QToolButton* SpeedButton2 = nullptr;  // "下一页"
  QToolButton* SpeedButton3 = nullptr;  // "返回"

  // While the pager shows: the store is empty (the pager closes, the menu
  // comes back), or a record came (it replaces the page).
  void onStoreEmpty();
  void onRecord(const RecordFrame& r);

 public slots:
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
};

}  // namespace plorn
