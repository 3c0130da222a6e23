#include "frm_system.h"

#include "frm_main.h"
#include "main_dialogs.h"
#include "translate.h"

#include "link/clock_exchange.h"
#include "records/program_state.h"
#include "records/settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevik {

// A replaceable function, so a fixed time can be put in. DecodeNow calls it without a test, so it
// must not be left empty.
std::function<QDateTime()> TFrmSystem::currentTime = [] { return QDateTime::currentDateTime(); };

namespace {

// The width is that of chars zeros in the box's font plus 16 pixels, so the year box fits four
// digits and the others two.
QLineEdit* clockBox(QWidget* parent, const char* name, int chars) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignCenter);
  e->setStyleSheet(QStringLiteral("QLineEdit { background: #C0C0C0; }"));
  e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 16);
  return e;
}

QLabel* separator(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QLatin1String(text), parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

}  // namespace

TFrmSystem::TFrmSystem(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmSystem"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The boxes and buttons must exist before FormCreate fills and translates them.
  CreateControls();
  FormCreate();
}

void TFrmSystem::CreateControls() {
  auto* top = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  EdtYear = clockBox(this, "EdtYear", 4);
  EdtMonth = clockBox(this, "EdtMonth", 2);
  EdtDay = clockBox(this, "EdtDay", 2);
  EdtHour = clockBox(this, "EdtHour", 2);
  EdtMinute = clockBox(this, "EdtMinute", 2);
  EdtSecond = clockBox(this, "EdtSecond", 2);
  row->addWidget(EdtYear);
  row->addWidget(separator(this, "lblDash1", "-"));
  row->addWidget(EdtMonth);
  row->addWidget(separator(this, "lblDash2", "-"));
  row->addWidget(EdtDay);
  row->addSpacing(12);
  row->addWidget(EdtHour);
  row->addWidget(separator(this, "lblColon1", ":"));
  row->addWidget(EdtMinute);
  row->addWidget(separator(this, "lblColon2", ":"));
  row->addWidget(EdtSecond);
  top->addLayout(row);
  auto* buttons = new QHBoxLayout();
  BtnTimeSet = new QPushButton(QString::fromUtf8("设置"), this);
  BtnTimeSet->setObjectName(QStringLiteral("BtnTimeSet"));
  BtnTimeRead = new QPushButton(QString::fromUtf8("读取"), this);
  BtnTimeRead->setObjectName(QStringLiteral("BtnTimeRead"));
  BtnCancel = new QPushButton(QString::fromUtf8("退出"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  for (QPushButton* b : {BtnTimeSet, BtnTimeRead, BtnCancel}) {
    // Without this, Enter could press a button by default and so set the instrument's clock
    // unasked.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  top->addSpacing(8);
  top->addLayout(buttons);
  connect(BtnTimeSet, &QPushButton::clicked, this, &TFrmSystem::BtnTimeSetClick);
  connect(BtnTimeRead, &QPushButton::clicked, this, &TFrmSystem::BtnTimeReadClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(sizeHint());
}

void TFrmSystem::DecodeNow() {
  // One reading of the clock feeds all seven fields, so a second or midnight passing between them
  // cannot mix two times.
  const QDateTime now = currentTime();
  FYear = static_cast<uint16_t>(now.date().year());
  FMonth = static_cast<uint16_t>(now.date().month());
  FDay = static_cast<uint16_t>(now.date().day());
  FHour = static_cast<uint16_t>(now.time().hour());
  FMinute = static_cast<uint16_t>(now.time().minute());
  FSecond = static_cast<uint16_t>(now.time().second());
  FMSecond = static_cast<uint16_t>(now.time().msec());
}

void TFrmSystem::ShowFields(const QStringList& texts) {
  const auto b = boxes();
  // value() gives an empty string past the end of the list, so a short list blanks the remaining
  // boxes.
  for (size_t i = 0; i < b.size(); ++i) b[i]->setText(texts.value(static_cast<int>(i)));
}

void TFrmSystem::FormCreate() {
  DecodeNow();
  ShowFields(TClockFields{FYear, FMonth, FDay, FHour, FMinute, FSecond}.texts());
  TranslateForm(gbChinese, this);
  // "BtnCancel" reads "取消" in the translation files; here it is "退出".
  BtnCancel->setText(LangText("退出", "Exit"));
  setWindowTitle(LangText("系统时间设置", "System Time"));
}

void TFrmSystem::BtnTimeReadClick() {
  TClockFields f;
  // A result other than Read leaves the boxes as they were.
  if (ReadInstrumentClock(&f) == TClockRead::Read) ShowFields(f.texts());
}

void TFrmSystem::BtnTimeSetClick() {
  // The time of the click, whatever the boxes show.
  DecodeNow();
  // The milliseconds go along too, though no box shows them.
  SetInstrumentClock(QDateTime(QDate(FYear, FMonth, FDay), QTime(FHour, FMinute, FSecond, FMSecond)));
}

void RunClockDialog(TFrmMain& main) {
  TFrmSystem frm(&main);
  frm.exec();
}

}  // namespace brevik
