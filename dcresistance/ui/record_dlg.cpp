/*
 * Shows a stored record as selectable plain text and forwards a print request to the instrument.
 * The caller fills m_text and then calls OnInitDialog, which expands the tabs and hands the lines
 * to the label; a later change of m_text needs another call. Printing takes nothing from m_text:
 * the instrument gets a bare PrintRecord.
 */
#include "ui/record_dlg.h"

#include "ui/quorvex_app.h"
#include "ui/resource.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvex {

namespace {
// Tab stops every eight columns, as a dialog's static text expands them; a
// Chinese character takes two columns of the fixed-pitch font.
QString expandTabs(const QString& line) {
  QString out;
  int column = 0;
  for (QChar c : line) {
    if (c == QLatin1Char('\t')) {
      // The body runs before the test, so a tab at column 8 still yields eight blanks, up to
      // column 16; at column 2 it yields six.
      do {
        out += QLatin1Char(' ');
        ++column;
      } while (column % 8);
    } else {
      out += c;
      // Code units from 0x2E80 up count double: "测" followed by a tab gives six blanks, not seven.
      column += c.unicode() >= 0x2E80 ? 2 : 1;
    }
  }
  return out;
}
}  // namespace

CRecordDlg::CRecordDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CRecordDlg"));
  setWindowTitle(QString::fromUtf8("测试记录"));
  m_view = new QLabel(this);
  nameControl(m_view, QStringLiteral("IDC_RECORD_TEXT"), IDC_RECORD_TEXT);
  m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Keeps the label from taking a record with angle brackets for rich text.
  m_view->setTextFormat(Qt::PlainText);
  m_view->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The record lines up its columns with blanks: a fixed-pitch font keeps them.
  m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_view->setFrameShape(QFrame::StyledPanel);
  m_view->setMargin(8);
  m_view->setMinimumSize(620, 380);
  auto* print = new QPushButton(QString::fromUtf8("仪器打印"), this);
  nameControl(print, QStringLiteral("IDC_RECORD_PRINT"), IDC_RECORD_PRINT);
  print->setAutoDefault(false);
  auto* quit = new QPushButton(QString::fromUtf8("退出"), this);
  nameControl(quit, QStringLiteral("IDCANCEL"), 2);
  quit->setAutoDefault(false);
  connect(print, &QPushButton::clicked, this, &CRecordDlg::OnInstrumentPrint);
  connect(quit, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(print);
  buttons->addWidget(quit);
  auto* v = new QVBoxLayout(this);
  v->addWidget(m_view, 1);
  v->addLayout(buttons);
}

void CRecordDlg::OnInitDialog() {
  QStringList lines = m_text.split(QStringLiteral("\r\n"));
  // Expansion works on single lines because expandTabs counts columns from zero at each call.
  for (QString& l : lines) l = expandTabs(l);
  m_view->setText(lines.join(QLatin1Char('\n')));
}

QString CRecordDlg::shownText() const {
  return m_view->text();
}

void CRecordDlg::OnInstrumentPrint() {
  CQuorvexApp* app = CQuorvexApp::instance();
  if (app && app->m_pInstrument) app->m_pInstrument->PrintRecord();
}

}  // namespace quorvex
