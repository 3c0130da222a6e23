#include "ui/xc_dlg.h"

#include "link/instrument.h"
#include "ui/main_frame.h"
#include "ui/quorvex_app.h"
#include "ui/resource.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

namespace quorvex {

namespace {
QString u(const char* s) {
  return QString::fromUtf8(s);
}
const char* const kBusyText = "正在消磁，请稍候……";
CInstrument* instrument() {
  CQuorvexApp* app = CQuorvexApp::instance();
  return app ? app->m_pInstrument : nullptr;
}
}  // namespace

CXCDlg::CXCDlg(CMainFrame* frame, QWidget* parent) : QDialog(parent), m_frame(frame) {
  setObjectName(QStringLiteral("CXCDlg"));
  setWindowTitle(u("消磁"));
  m_ab = new QRadioButton(u("AB端"), this);
  nameControl(m_ab, QStringLiteral("IDC_DEMAGNETIZE_AB"), IDC_DEMAGNETIZE_AB);
  m_bc = new QRadioButton(u("BC端"), this);
  nameControl(m_bc, QStringLiteral("IDC_DEMAGNETIZE_BC"), IDC_DEMAGNETIZE_BC);
  m_busy = new QLabel(u(kBusyText), this);
  nameControl(m_busy, QStringLiteral("IDC_DEMAGNETIZING"), IDC_DEMAGNETIZING);
  QSizePolicy keep = m_busy->sizePolicy();
  keep.setRetainSizeWhenHidden(true);  // the dialog keeps its size while the text comes and goes
  m_busy->setSizePolicy(keep);
  auto* grid = new QGridLayout;
  const struct {
    const char* label;
    const char* name;
    int id;
    const char* unit;
    QLineEdit** edit;
  } rows[] = {
      {"充电电流", "IDC_CHARGE_CURRENT", IDC_CHARGE_CURRENT, "A", &m_charge},
      {"放电电流", "IDC_DISCHARGE_CURRENT", IDC_DISCHARGE_CURRENT, "A", &m_discharge},
      {"进        度", "IDC_DEMAGNETIZE_PROGRESS", IDC_DEMAGNETIZE_PROGRESS, "%", &m_progress},
  };
  int r = 0;
  for (const auto& row : rows) {
    auto* e = new QLineEdit(this);
    nameControl(e, QLatin1String(row.name), row.id);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(110);
    *row.edit = e;
    grid->addWidget(new QLabel(u(row.label), this), r, 0);
    grid->addWidget(e, r, 1);
    grid->addWidget(new QLabel(QLatin1String(row.unit), this), r, 2);
    ++r;
  }
  auto* start = new QPushButton(u("开始消磁"), this);
  nameControl(start, QStringLiteral("IDOK"), 1);
  start->setDefault(true);
  auto* cancel = new QPushButton(u("取消消磁"), this);
  nameControl(cancel, QStringLiteral("IDABORT"), 3);
  cancel->setAutoDefault(false);
  connect(start, &QPushButton::clicked, this, &CXCDlg::OnStartDemagnetize);
  connect(cancel, &QPushButton::clicked, this, &CXCDlg::OnCancelDemagnetize);
  auto* sides = new QHBoxLayout;
  sides->addWidget(m_ab);
  sides->addWidget(m_bc);
  sides->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(start);
  buttons->addWidget(cancel);
  auto* v = new QVBoxLayout(this);
  v->addLayout(sides);
  v->addLayout(grid);
  v->addWidget(m_busy);
  v->addLayout(buttons);
}

void CXCDlg::OnInitDialog() {
  m_busy->hide();
  m_ab->setChecked(true);
}

void CXCDlg::OnStartDemagnetize() {
  const std::uint8_t side = m_ab->isChecked() ? 1 : m_bc->isChecked() ? 2 : 1;
  if (m_frame) m_frame->m_demagnetizingOpen = true;
  m_busy->hide();  // until the instrument reports this run's progress
  if (CInstrument* inst = instrument()) inst->StartDemagnetize(side);
}

void CXCDlg::OnCancelDemagnetize() {
  if (CInstrument* inst = instrument()) inst->CancelDemagnetize();
  // The instrument stops without an end reply: the dialog says the run was
  // cancelled, and a progress reply still on its way belongs to no run.
  if (!m_frame || !m_frame->m_demagnetizingOpen) return;
  m_frame->m_demagnetizingOpen = false;
  m_busy->setText(u("消磁已取消"));
  m_busy->show();
  m_progress->setText(QStringLiteral("0"));
}

void CXCDlg::OnCloseDemagnetize() {
  if (CInstrument* inst = instrument()) inst->CloseDemagnetize();
  if (m_frame) m_frame->m_demagnetizingOpen = false;
  // The qualified call is essential: the overridden reject() leads back here and would recurse
  // without end.
  QDialog::reject();
}

void CXCDlg::reject() {
  OnCloseDemagnetize();
}

float CXCDlg::BytesToFloat(const std::uint8_t* b) {
  // Shifting unsigned 32-bit values gives the same word on any host byte order and keeps the top
  // byte out of a sign bit. The bytes 00 00 20 41 become 0x41200000, which is 10.0 as an IEEE
  // float.
  const std::uint32_t w = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                          static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  float f;
  // Copies the bits unchanged; a pointer cast would break the aliasing rules.
  std::memcpy(&f, &w, 4);
  return f;
}

void CXCDlg::ShowProgress(const std::uint8_t* d) {
  m_busy->setText(u(kBusyText));
  m_busy->show();
  m_charge->setText(QString::asprintf("%0.2f", static_cast<double>(BytesToFloat(d))));
  m_discharge->setText(QString::asprintf("%0.2f", static_cast<double>(BytesToFloat(d + 4))));
  m_progress->setText(QString::asprintf("%d", d[8] * 5));
}

void CXCDlg::OnDemagnetizeEnd() {
  m_busy->hide();
}

}  // namespace quorvex
