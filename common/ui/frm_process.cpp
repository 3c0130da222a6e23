/*
 * Builds the busy window in code and supplies the polling calls that drive it. The constructor
 * makes the controls and ends in FormCreate, which sets the start state. After that Timer1 moves
 * the picture on while the working code calls StepProgress with new positions. A press of Cancel
 * only sets cancelled_, which StepProgress hands back once events have run. Closing stops the
 * timer and has Qt free the window.
 */
#include "ui/frm_process.h"

#include "platform/delay.h"
#include "ui/hourglass_frames.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
// Returned by reference, so setTranslator replaces the same function object that FormCreate runs;
// it is built on first use.
std::function<void(QWidget*)>& translator() {
  static std::function<void(QWidget*)> t;
  return t;
}
}  // namespace

void TFrmProcess::setTranslator(std::function<void(QWidget*)> translate) {
  translator() = std::move(translate);
}

TFrmProcess::TFrmProcess(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("FrmProcess"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);  // shown modeless, but the windows behind take no input
  setFixedSize(298, 165);
  setCursor(Qt::WaitCursor);

  panel_ = new QFrame(this);
  panel_->setObjectName(QStringLiteral("Panel1"));
  panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel_->setGeometry(0, 0, 298, 165);

  PBCount = new QProgressBar(panel_);
  PBCount->setObjectName(QStringLiteral("PBCount"));
  PBCount->setOrientation(Qt::Vertical);
  PBCount->setTextVisible(false);
  PBCount->setGeometry(18, 20, 17, 76);
  PBCount->setRange(0, 100);
  PBCount->setValue(0);

  PBProcess = new QProgressBar(panel_);
  PBProcess->setObjectName(QStringLiteral("PBProcess"));
  PBProcess->setOrientation(Qt::Vertical);
  PBProcess->setTextVisible(false);
  PBProcess->setGeometry(50, 20, 17, 76);
  PBProcess->setRange(0, 100);
  PBProcess->setValue(0);

  Image1 = new QLabel(panel_);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(88, 20, 32, 32);

  lblTip = new QLabel(panel_);
  lblTip->setObjectName(QStringLiteral("lblTip"));
  lblTip->setGeometry(88, 60, 199, 36);
  lblTip->setWordWrap(true);
  lblTip->setText(QString::fromUtf8("系统正在检测数据，请稍候 ..."));

  BtnCancel = new QPushButton(panel_);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnCancel->setText(QString::fromUtf8("取消"));
  BtnCancel->setGeometry(200, 122, 75, 25);
  BtnCancel->setCursor(Qt::WaitCursor);
  connect(BtnCancel, &QPushButton::clicked, this, &TFrmProcess::BtnCancelClick);

  ImageList1 = ui::hourglassFrames();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TFrmProcess::Timer1Timer);
  Timer1->start();

  // Centres on the owner's top-level window: one at (100, 100) sized 800 x 600 has its centre at
  // (499, 399), less (148, 82) gives (351, 317).
  if (owner) {
    QWidget* top = owner->window();
    move(top->geometry().center() - rect().center());
  }
  // Last, because ShowFrame needs Image1 and ImageList1, and the translator looks the controls up
  // by objectName.
  FormCreate();
}

TFrmProcess::~TFrmProcess() = default;

void TFrmProcess::FormCreate() {
  frame_ = 1;
  cancelled_ = false;
  ShowFrame(frame_);
  if (translator()) translator()(this);
}

void TFrmProcess::closeEvent(QCloseEvent* e) {
  // The deletion is deferred, so without this the timer could still tick on a closed window.
  Timer1->stop();
  e->accept();  // WA_DeleteOnClose frees the window
}

void TFrmProcess::Timer1Timer() {
  frame_ = frame_ + 1;
  if (frame_ > 4) frame_ = 1;
  ShowFrame(frame_);
}

void TFrmProcess::BtnCancelClick() { cancelled_ = true; }

void TFrmProcess::SetCountRange(int min, int max) {
  PBCount->setRange(min, max);
  PBCount->setValue(min);
}

void TFrmProcess::SetProcessRange(int min, int max) {
  PBProcess->setRange(min, max);
  PBProcess->setValue(min);
}

// QProgressBar ignores a value outside its range, so set the ranges first.
void TFrmProcess::SetPositions(int count, int process) {
  PBCount->setValue(count);
  PBProcess->setValue(process);
}

void TFrmProcess::SetTip(const QString& text) { lblTip->setText(text); }

void TFrmProcess::HideCancel() {
  BtnCancel->hide();
  setFixedHeight(150);
  panel_->setGeometry(0, 0, width(), 150);
}

// Takes n from 1 and clamps it: with four pictures 0 shows the first and 9 the last. frame_ stays
// as it is.
void TFrmProcess::ShowFrame(int n) {
  int i = std::clamp(n - 1, 0, static_cast<int>(ImageList1.size()) - 1);
  Image1->setPixmap(ImageList1[static_cast<size_t>(i)]);
  Image1->repaint();
}

bool TFrmProcess::step(int count, int process) { return StepProgress(this, count, process); }

// Reads the flag after the delay, so a click handled during it counts in this same call. A null
// frm never reports a cancel.
bool StepProgress(TFrmProcess* frm, int count, int process) {
  if (!frm) return false;
  frm->SetPositions(count, process);
  frm->show();
  frm->repaint();
  platform::delayMs(10);
  return frm->Cancelled();
}

// Nulls the caller's pointer, which would dangle once the deferred deletion runs; a second call
// does nothing.
void CloseProgress(TFrmProcess*& frm) {
  if (frm) frm->close();
  frm = nullptr;
}
