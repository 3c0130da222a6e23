// CDownForm: the page host below the test form. It owns the four result
// pages, shows the page of the chosen test item, shows or hides the phase
// rows by wiring mode, and passes requests to the page of an item.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace varnex {

class CDeviceLink;
class CResultPage;
class CDLZKDlg;
class CRLFXDlg;
class CKZSHDlg;
class CFZSHDlg;

class CDownForm : public QWidget {
  Q_OBJECT
 public:
  CDownForm(CDeviceLink* link, QWidget* parent = nullptr);

  void ShowPage(int item);
  void ApplyTestMode(int item, int mode, bool show);
  bool CheckParams(int item);
  // The item's page sends its setters (CResultPage::SendParams); false when
  // one of them could not go out. Without a page it asks for the test item.
  bool SendParams(int item, const std::function<void(int sent)>& step = {});
  void ShowResult(QString text, int item, bool isRecord);
  void ClearPage(int item);

  // The page of an item (1, 2, 4, 8), or null.
  CResultPage* page(int item) const;
  // The page shown now, or null.
  CResultPage* currentPage() const;

  CDLZKDlg* m_dlgDLZK;
  CRLFXDlg* m_dlgRLFX;
  CKZSHDlg* m_dlgKZSH;
  CFZSHDlg* m_dlgFZSH;

 private:
  void OnInitialUpdate();
  void askForItem();
};

}  // namespace varnex
