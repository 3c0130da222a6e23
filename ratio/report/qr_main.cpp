/*
 * Builds the printed record report: a title on the first page, then one band of twenty captioned
 * values per row. SetRowCount comes first, as it blanks the rows that are to be filled. BuildPages
 * then draws rows one at a time through QRSubDetail1NeedData, which loads NumberText and
 * ValueTexts for addSubDetail to place by the Labels table. FCurrentRow is the cursor they share
 * and has to be 1 when a build begins. Snapshot wraps the finished pages for the preview.
 */
#include "report/qr_main.h"

#include "platform/c_format.h"
#include "records/messages.h"
#include "ui/frm_preview.h"

#include <algorithm>

namespace ratoxa {
namespace {

QString u(const char* text) {
  return QString::fromUtf8(text);
}

const print::TextStyle kTitleStyle{print::Face::Sans, 19, true};
const print::TextStyle kSubTitleStyle{print::Face::Sans, 16, true};
const print::TextStyle kLabelStyle{print::Face::Sans, 12, false};
const print::TextStyle kFooterStyle{print::Face::Sans, 13, false};

}  // namespace

TQRMain::TQRMain() {
  // Caption, grid column, caption line, slot of eleven across the band.
  Labels = {
      {u("序号"), 0, 10, 0},      {u("模式选择"), 15, 10, 1}, {u("高压侧"), 16, 10, 3},
      {u("低压侧"), 17, 10, 5},   {u("每极调压"), 18, 10, 7}, {u("总分接点"), 19, 10, 9},
      {u("设备编号"), 11, 58, 1}, {u("测试地点"), 13, 58, 3}, {u("测试人员"), 12, 58, 5},
      {u("时间"), 14, 58, 7},     {u("额定变比"), 1, 106, 1}, {u("组别号"), 2, 106, 2},
      {u("分接档位"), 3, 106, 3}, {u("试品极性"), 4, 106, 4}, {u("KAB"), 5, 106, 5},
      {u("KBC"), 6, 106, 6},      {u("KCA"), 7, 106, 7},      {u("Eab"), 8, 106, 8},
      {u("Ebc"), 9, 106, 9},      {u("Eca"), 10, 106, 10},
  };
  // Has to follow the filling of Labels, since it computes each label's left edge from its slot.
  LayoutReport();
}

void TQRMain::SetRowCount(int n) {
  FRowCount = std::max(0, n);
  FRows.resize(static_cast<size_t>(FRowCount));
  // resize keeps the rows that were already there, so each one is blanked to remove the texts of
  // an earlier report.
  for (Row& r : FRows) r.fill(QString());
}

void TQRMain::LayoutReport() {
  // The fallback covers a report made before InitMessages has filled the table.
  ReportTitle = gMessages.ProductTitle.isEmpty() ? QStringLiteral("Ratoxa") : gMessages.ProductTitle;
  const int w = kBandWidth / 11;
  // The band is divided into eleven slots, and each label is set in by 10: slot 3 starts at 3 * w
  // + 10.
  for (BandLabel& l : Labels) l.left = l.slot * w + 10;
  FCurrentRow = 1;
}

bool TQRMain::QRSubDetail1NeedData() {
  // Both the count and the real size of FRows are tested, so the access below stays in range if
  // they differ. At the end the cursor returns to 1, which lets the same rows be built again.
  if (FCurrentRow > FRowCount || FCurrentRow > static_cast<int>(FRows.size())) {
    FCurrentRow = 1;
    return false;
  }
  NumberText = platform::cformat("%2d", FCurrentRow);
  // ValueTexts has no entry for the row number, so grid column c is found at index c - 1.
  ValueTexts = FRows[static_cast<size_t>(FCurrentRow - 1)];
  ++FCurrentRow;
  return true;
}

void TQRMain::ClearRows() {
  FRows.clear();
  // clear alone keeps the allocated memory; this asks for it to be released.
  FRows.shrink_to_fit();
  FRowCount = 0;
}

void TQRMain::addSubDetail(print::Page& page, int top) const {
  for (const BandLabel& l : Labels) {
    // A label reaches to the next one on its line; a longer text runs on.
    int right = kBandWidth;
    // Finds the nearest label to the right on the same caption line. On the first line slot 1 is
    // followed by slot 3, so its text gets two slots less a gap of 2, while the last label on a
    // line reaches to the band's edge.
    for (const BandLabel& o : Labels)
      if (o.captionTop == l.captionTop && o.left > l.left) right = std::min(right, o.left);
    const qreal x = kBandLeft + l.left;
    const qreal width = right - l.left - 2;
    const QString value = l.column == 0 ? NumberText : ValueTexts[static_cast<size_t>(l.column - 1)];
    page.push_back(
        print::textItem(QRectF(x, top + l.captionTop, width, kLabelHeight), l.caption, kLabelStyle));
    page.push_back(
        print::textItem(QRectF(x, top + l.captionTop + 16, width, kLabelHeight), value, kLabelStyle));
  }
}

std::vector<print::Page> TQRMain::BuildPages() {
  std::vector<print::Page> pages;
  print::Page page;
  auto finishPage = [&]() {
    // The page is numbered before it joins the list, so the first one, with pages still empty,
    // gets 1.
    const int n = static_cast<int>(pages.size()) + 1;
    page.push_back(
        print::lineItem(QPointF(kBandLeft, kFooterTop), QPointF(kBandLeft + kBandWidth, kFooterTop)));
    page.push_back(print::textItem(QRectF(kBandLeft, kFooterTop, kBandWidth - 10, kFooterHeight),
                                   QString::number(n), kFooterStyle, Qt::AlignRight | Qt::AlignVCenter));
    pages.push_back(std::move(page));
    // A page that has been moved from has no defined content, so a fresh one is needed before more
    // items are added.
    page = print::Page();
  };

  int y = kMargin;
  // Title band.
  page.push_back(print::textItem(QRectF(kBandLeft, y + 20, kBandWidth, 26), u("Ratoxa 1.1"), kTitleStyle,
                                 Qt::AlignHCenter | Qt::AlignTop));
  page.push_back(print::textItem(QRectF(kBandLeft, y + 56, kBandWidth, 22), u("-----主报表"), kSubTitleStyle,
                                 Qt::AlignHCenter | Qt::AlignTop));
  y += kTitleHeight;
  // The 1-pixel band framed at top and bottom: a double rule.
  page.push_back(print::lineItem(QPointF(kBandLeft, y), QPointF(kBandLeft + kBandWidth, y)));
  page.push_back(
      print::lineItem(QPointF(kBandLeft, y + kRuleHeight), QPointF(kBandLeft + kBandWidth, y + kRuleHeight)));
  y += kRuleHeight;
  // One sub-detail band per row, a new page when the next one would reach
  // into the footer.
  while (QRSubDetail1NeedData()) {
    // Tested before the band is drawn, so a band is not split across pages; one that ends exactly
    // at kFooterTop still fits. Later pages have no title and start at the top margin.
    if (y + kSubDetailHeight > kFooterTop) {
      finishPage();
      y = kMargin;
    }
    addSubDetail(page, y);
    y += kSubDetailHeight;
  }
  // Closes the page still being filled. Without any rows this gives one page with the title and a
  // footer.
  finishPage();
  return pages;
}

std::shared_ptr<print::DisplayListReport> TQRMain::Snapshot() {
  // The pages are built during this call, so the rows have to be filled by then.
  return std::make_shared<print::DisplayListReport>(ReportTitle, BuildPages(),
                                                    QSizeF(kPageWidth, kPageHeight));
}

TFrmPreview* TQRMain::QuickRepPreview() {
  TFrmPreview::PreviewOptions options;
  options.printerButtons = true;
  options.messageCaption = gMessages.ProductTitle;
  return TFrmPreview::Open(Snapshot(), options);
}

}  // namespace ratoxa
