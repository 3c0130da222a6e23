/*
 * Holds the four result pages on top of each other and passes calls on to the page of a given
 * item. page() maps the item codes 1, 2, 4 and 8 to pages, and the other methods go through it.
 * Calls act on the page of the item passed in, which need not be the one showing; ShowPage alone
 * switches after the start.
 */
#include "ui/down_form.h"

#include "platform/message_box.h"
#include "protocol/varnex_types.h"
#include "ui/result_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>

namespace varnex {

CDownForm::CDownForm(CDeviceLink* link, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CDownForm"));
  m_dlgDLZK = new CDLZKDlg(link, this);
  m_dlgRLFX = new CRLFXDlg(link, this);
  m_dlgKZSH = new CKZSHDlg(link, this);
  m_dlgFZSH = new CFZSHDlg(link, this);
  // All four lie at the form's top left; at most one shows.
  auto* stack = new QStackedLayout(this);
  // StackAll keeps the layout from hiding pages itself, which leaves visibility to hide() and
  // show() below.
  stack->setStackingMode(QStackedLayout::StackAll);
  // The casts give the braced list a single element type, which the loop needs.
  for (CResultPage* p : {static_cast<CResultPage*>(m_dlgDLZK), static_cast<CResultPage*>(m_dlgRLFX),
                         static_cast<CResultPage*>(m_dlgKZSH), static_cast<CResultPage*>(m_dlgFZSH)}) {
    stack->addWidget(p);
  }
  OnInitialUpdate();
}

void CDownForm::OnInitialUpdate() {
  for (int item : {2, 4, 8}) page(item)->hide();
  ShowPage(kItemShortCircuit);
}

// Codes are single bits, so 0 or a sum such as 3 gives null, and callers with an item from outside
// must check.
CResultPage* CDownForm::page(int item) const {
  switch (item) {
    case kItemShortCircuit: return m_dlgDLZK;
    case kItemCapacity: return m_dlgRLFX;
    case kItemNoLoad: return m_dlgKZSH;
    case kItemLoadLoss: return m_dlgFZSH;
  }
  return nullptr;
}

// isHidden() reports an explicit hide, so this works before the form itself is on screen, when
// isVisible() would be false for all pages.
CResultPage* CDownForm::currentPage() const {
  for (int item : {1, 2, 4, 8})
    if (!page(item)->isHidden()) return page(item);
  return nullptr;
}

void CDownForm::askForItem() {
  platform::messageBox(this, QStringLiteral("请先选择测试项目"), QStringLiteral("系统提示"),
                       platform::MsgIcon::Information);
}

void CDownForm::ShowPage(int item) {
  CResultPage* shown = page(item);
  // An unknown item leaves the present page showing.
  if (!shown) return;
  for (int i : {1, 2, 4, 8})
    if (page(i) != shown) page(i)->hide();
  shown->show();
  shown->raise();
}

void CDownForm::ApplyTestMode(int item, int mode, bool show) {
  CResultPage* p = page(item);
  if (!p) {
    askForItem();
    return;
  }
  static const int kCommonRows[] = {1011, 1012, 1014, 1015, 1020, 1021, 1023, 1024};
  static const int kImpedanceRows[] = {1040, 1041, 1029, 1030, 1032, 1033, 1035, 1036};
  auto setShown = [&](int id, bool on) {
    // A page need not have each of these rows.
    if (QWidget* w = p->control(id)) w->setVisible(on);
  };
  for (int id : kCommonRows) setShown(id, show);
  // The ids below are reused on other pages for other results, so they may be switched on this
  // page only.
  if (item != kItemShortCircuit) return;
  for (int id : kImpedanceRows) setShown(id, show);
  auto* first = qobject_cast<QLabel*>(p->control(1043));
  // Has to come after the loop, which would show 1040 and 1041 again. With show true, three-wire
  // mode still hides these two and leaves the other impedance rows visible.
  if (mode == kModeThreeWire) {
    if (first) first->setText(QStringLiteral("平均"));
    setShown(1040, false);
    setShown(1041, false);
  } else {
    if (first) first->setText(QStringLiteral("AB"));
  }
}

bool CDownForm::CheckParams(int item) {
  // Without a chosen item there is no page to check (SendParams asks for one).
  CResultPage* p = page(item);
  return !p || p->CheckParams();
}

bool CDownForm::SendParams(int item, const std::function<void(int sent)>& step) {
  // The result is the page's own; step is handed through to it.
  if (CResultPage* p = page(item)) return p->SendParams(step);
  askForItem();  // nothing to send, nothing failed
  return true;
}

// Fills the page of the item without bringing it to the front.
void CDownForm::ShowResult(QString text, int item, bool isRecord) {
  if (CResultPage* p = page(item)) p->ParseResult(text, isRecord);
  else askForItem();
}

void CDownForm::ClearPage(int item) {
  // Any code other than 2, 4 and 8, even 0, falls back to the short-circuit page, so p is not null
  // here and no box appears.
  CResultPage* p = page(item == kItemCapacity || item == kItemNoLoad || item == kItemLoadLoss ? item
                                                                                              : kItemShortCircuit);
  p->ClearAll();
}

}  // namespace varnex
