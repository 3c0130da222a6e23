/*
 * Answers a ratio tester's protocol of "#", letter, payload, checksum digit and CR LF. onReceive()
 * cuts the input into checked frames, handleFrame() gathers them until a D frame closes the batch,
 * and runBatch() stores the settings and acts on the command. Replies are built as whole frames,
 * and sendFrames() cuts them into pieces and schedules them. m_ guards the state shared with
 * calling threads, while generation_ marks each scheduled piece so that a cancel or a new test
 * silences what is still waiting.
 */
#include "ratio/ratio_sim.h"

#include "harness/registry.h"
#include "platform/c_format.h"
#include "platform/text_codec.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace sim {
namespace {

// A namespace-scope object, constructed before main() runs, so the name can be looked up from the
// command line; the lambda builds a simulator from the remaining options.
Registration reg("ratio", "transformer turns-ratio tester (Ratoxa)", [](const QStringList& args) {
  return std::make_unique<RatioSim>(args);
});

// "01", "-1-1", "2-1": the two winding numbers of a mode payload after its
// mode digit.
void windingNumbers(const QByteArray& rest, int* l1, int* l2) {
  // A '-' stands for an absent winding and takes two characters, so "2-1" gives 2 and -1, and
  // "-1-1" gives -1 twice. Text that ends early also gives -1.
  int at = 0;
  auto next = [&]() {
    if (at >= rest.size()) return -1;
    if (rest[at] == '-') {
      at += 2;
      return -1;
    }
    const char c = rest[at++];
    return c >= '0' && c <= '9' ? c - '0' : -1;
  };
  *l1 = next();
  *l2 = next();
}

// Text that does not parse counts as 0, which resultFrames() handles without dividing by it.
double number(const QByteArray& text) {
  bool ok = false;
  const double v = platform::parseCDouble(QString::fromLatin1(text.trimmed()), &ok);
  return ok ? v : 0.0;
}

// Per cent errors of the three phases when no error model is set: at a ratio of 25 they give
// 25.0125, 24.9925 and 25.0050.
const double kErrors[3] = {0.05, -0.03, 0.02};

}  // namespace

RatioSim::RatioSim(const QStringList& args) : Simulator("ratio"), records_(defaultRecords()) {
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // A missing value reads as an empty string, which toInt() turns into 0.
    auto next = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
    if (a == "--chunks") {
      const QString c = next();
      if (c == "bytes") chunking_ = Chunking::ByteByByte;
      else if (c == "crlf") chunking_ = Chunking::SplitCrLf;
      else if (c == "onewrite") chunking_ = Chunking::OneWrite;
      else chunking_ = Chunking::PerFrame;
      // The split kinds need a gap between pieces, so a shorter pause is raised to 150 ms. Options
      // apply in order: a --pause given afterwards still replaces it.
      if (chunking_ != Chunking::PerFrame && chunking_ != Chunking::OneWrite && pauseMs_ < 150) pauseMs_ = 150;
    } else if (a == "--pause") {
      pauseMs_ = next().toInt();
    } else if (a == "--test-ms") {
      testMs_ = next().toInt();
    } else if (a == "--status") {
      status_ = next().toInt(nullptr, 16);
    } else if (a == "--records") {
      const int n = qBound(0, next().toInt(), 3);
      records_.resize(static_cast<size_t>(n));
    } else if (a == "--bad-checksum") {
      corruptCodes_ << next().toLatin1();
    } else if (a == "--model") {
      // Takes several KEY=VALUE words after one --model and stops at the next option or at a word
      // without '='.
      while (i + 1 < args.size() && !args[i + 1].startsWith("--") && args[i + 1].contains('='))
        setModel(args[++i]);
    }
  }
}

// The thread must end while the members and the onReceive() override still exist; the base
// destructor would be too late.
RatioSim::~RatioSim() { stop(); }

// Good parts take effect even when others are refused: "tap=2,error=9" sets the tap, reports the
// error value as out of range and returns false.
bool RatioSim::setModel(const QString& text) {
  std::lock_guard<std::mutex> g(m_);
  bool all = true;
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
    const QString key = part.section('=', 0, 0).trimmed().toLower();
    bool ok = false;
    const double v = part.section('=', 1).trimmed().toDouble(&ok);
    if (ok && key == "tap" && v >= 1 && v <= 99)
      modelTap_ = static_cast<int>(v);
    else if (ok && key == "error" && v >= 0 && v <= 5)
      modelError_ = v;
    else if (ok && key == "seed" && v >= 0)
      modelSeed_ = static_cast<uint32_t>(v);
    else {
      std::fprintf(stderr, "instrument-sim ratio: no model parameter %s (known: tap, error, seed)\n",
                   qPrintable(part));
      all = false;
    }
  }
  return all;
}

void RatioSim::setChunking(Chunking c, int pauseMs) {
  std::lock_guard<std::mutex> g(m_);
  chunking_ = c;
  pauseMs_ = pauseMs;
}

void RatioSim::setTestDurationMs(int ms) {
  std::lock_guard<std::mutex> g(m_);
  testMs_ = ms;
}

void RatioSim::setStatus(int code) {
  std::lock_guard<std::mutex> g(m_);
  status_ = code;
}

void RatioSim::setResultsBeforeStatus(bool send) {
  std::lock_guard<std::mutex> g(m_);
  resultsBeforeStatus_ = send;
}

void RatioSim::setCorruptCodes(const QList<QByteArray>& codes) {
  std::lock_guard<std::mutex> g(m_);
  corruptCodes_ = codes;
}

void RatioSim::setRecords(const std::vector<Record>& records) {
  std::lock_guard<std::mutex> g(m_);
  records_ = records;
}

// Sent in place of the real record count in the R reply; an empty payload brings the count back.
void RatioSim::setCountPayload(const QByteArray& payload) {
  std::lock_guard<std::mutex> g(m_);
  countPayload_ = payload;
}

void RatioSim::setClock(const QByteArray& digits) {
  std::lock_guard<std::mutex> g(m_);
  clock_ = digits;
}

QList<QByteArray> RatioSim::commands() const {
  std::lock_guard<std::mutex> g(m_);
  return commands_;
}

int RatioSim::badFrames() const {
  std::lock_guard<std::mutex> g(m_);
  return bad_;
}

int RatioSim::testsStarted() const {
  std::lock_guard<std::mutex> g(m_);
  return started_;
}

int RatioSim::testsCancelled() const {
  std::lock_guard<std::mutex> g(m_);
  return cancelled_;
}

bool RatioSim::testRunning() const {
  std::lock_guard<std::mutex> g(m_);
  return running_;
}

// The sum wraps at 256 before the remainder is taken, and this changes the digit: a sum of 256
// gives '0', not '6'. For "N1" it is 78 + 49 = 127, so the digit is '7'.
char RatioSim::checksumDigit(const QByteArray& letterAndPayload) {
  unsigned sum = 0;
  for (char c : letterAndPayload) sum = (sum + static_cast<quint8>(c)) & 0xFF;
  return static_cast<char>('0' + sum % 10);
}

QByteArray RatioSim::frame(char letter, const QByteArray& payload) {
  const QByteArray body = QByteArray(1, letter) + payload;
  return "#" + body + checksumDigit(body) + "\r\n";
}

std::vector<RatioSim::Record> RatioSim::defaultRecords() {
  std::vector<Record> r(3);
  r[0].mode = 0;
  r[0].hvolt = "10.00";
  r[0].lvolt = "0.400";
  r[0].user = "Li";
  r[0].place = "No.3 Sub";
  r[0].device = "T-0101";
  r[0].time = "260301081500";
  r[0].ratio = "25.0000";
  r[0].group = "0";
  r[0].tap = "1";
  r[0].pole = platform::toGbk(QString::fromUtf8("减极性"));
  r[0].k = {"25.0125"};
  r[0].e = {"0.05"};

  r[1] = r[0];
  r[1].mode = 2;
  r[1].line1 = 1;
  r[1].line2 = 0;
  r[1].device = "T-0102";
  r[1].time = "260302091600";
  r[1].group = "11";
  r[1].k = {"25.0125", "24.9925", "25.0050"};
  r[1].e = {"0.05", "-0.03", "0.02"};

  // The figures agree with each other: 35.00 / 10.50 is 3.3333, tap 3 is the middle of 5, and the
  // measured ratios carry the errors copied from the record above.
  r[2] = r[1];
  r[2].mode = 3;
  r[2].line1 = 0;
  r[2].line2 = 2;
  r[2].hvolt = "35.00";
  r[2].lvolt = "10.50";
  r[2].adjust = "2.5";
  r[2].points = " 5";
  r[2].device = "T-0103";
  r[2].time = "260303101700";
  r[2].ratio = "3.3333";
  r[2].tap = "3";
  r[2].k = {"3.3350", "3.3323", "3.3340"};
  return r;
}

// Builds the answer to one test from the stored settings and the model. The caller must hold m_,
// since adjust_, clock_ and the model values are read here without locking.
QList<QByteArray> RatioSim::resultFrames(const QByteArray& mode, const QByteArray& hvolt,
                                         const QByteArray& lvolt, const QByteArray& points) const {
  const int m = mode.isEmpty() ? 0 : mode[0] - '0';
  int l1 = -1, l2 = -1;
  windingNumbers(mode.mid(1), &l1, &l2);
  const double hv = number(hvolt);
  const double lv = number(lvolt);
  // A missing or zero low voltage gives ratio 0 instead of a division by zero.
  const double k = lv > 0 ? hv / lv : 0.0;
  const bool star1 = l1 >= 1, star2 = l2 >= 1;
  const bool zigzag = l1 >= 3 || l2 >= 3;
  QByteArray group = "0";
  // A single-phase test stays at "0"; otherwise a winding number of 3 or more, or a value of at
  // least 1 on just one side, gives "11".
  if (m != 0 && (zigzag || star1 != star2)) group = "11";
  const int taps = static_cast<int>(number(points));
  // Without a tap model, a mode 3 test with several taps reports the middle one: 5 taps give 3.
  int tap = m == 3 && taps > 1 ? (taps + 1) / 2 : 1;
  const int phases = m == 0 ? 1 : 3;
  double errors[3] = {kErrors[0], kErrors[1], kErrors[2]};
  double rated = k;
  if (m == 3 && taps > 1 && modelTap_ >= 1) {
    // The rated ratio of that tap: the high side changes by the step the
    // program sent (per cent) for every tap away from the middle one.
    const int middle = (taps + 1) / 2;
    // A model tap beyond the last becomes the last. With 5 taps, a step of 2.5 and k = 25, tap 1
    // is two steps above the middle: 25 * 1.05 = 26.25.
    tap = std::min(modelTap_, taps);
    rated = k * (1.0 + (middle - tap) * number(adjust_) / 100.0);
  }
  if (modelError_ >= 0) {
    // Errors within +-error per cent, the same for one seed, tap and phase.
    std::mt19937 rng(modelSeed_ * 131u + static_cast<uint32_t>(tap));
    std::uniform_real_distribution<double> d(-modelError_, modelError_);
    for (double& e : errors) e = std::round(d(rng) * 100.0) / 100.0;
  }

  QList<QByteArray> f;
  // The digit after K tells the values apart: 3 is the rated ratio, 0 to 2 are the measured
  // phases.
  f << frame('K', "3" + platform::cformatBytes("%.4f", rated));
  f << frame('G', group);
  f << frame('N', platform::cformatBytes("%d", tap));
  f << frame('V', platform::toGbk(QString::fromUtf8("减极性")));
  for (int i = 0; i < phases; ++i)
    f << frame('K', platform::cformatBytes("%d%.4f", i, rated * (1.0 + errors[i] / 100.0)));
  for (int i = 0; i < phases; ++i) f << frame('E', platform::cformatBytes("%d%.2f", i, errors[i]));
  // The frames are built when the test starts, so the current time here is that of the start, not
  // of the sending.
  QByteArray clock = clock_;
  if (clock.isEmpty()) clock = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss")).toLatin1();
  f << frame('T', clock);
  return f;
}

// Unlike a test, the list closes with an H frame, so sendFrames() does not take it for the end of
// a running test. The caller holds m_.
QList<QByteArray> RatioSim::recordFrames(const Record& r) const {
  QList<QByteArray> f;
  QByteArray mode = QByteArray::number(r.mode);
  if (r.line1 >= 0 && r.line2 >= 0) mode += QByteArray::number(r.line1) + QByteArray::number(r.line2);
  f << frame('M', mode);
  f << frame('U', r.hvolt) << frame('L', r.lvolt);
  if (r.mode == 3) f << frame('Y', r.adjust) << frame('W', r.points);
  f << frame('P', r.user) << frame('A', r.place) << frame('F', r.device);
  f << frame('K', "3" + r.ratio) << frame('G', r.group) << frame('N', r.tap) << frame('V', r.pole);
  for (int i = 0; i < r.k.size(); ++i) f << frame('K', QByteArray::number(i) + r.k[i]);
  for (int i = 0; i < r.e.size(); ++i) f << frame('E', QByteArray::number(i) + r.e[i]);
  f << frame('T', r.time);
  f << frame('H');
  return f;
}

void RatioSim::onReceive(const QByteArray& bytes) {
  pending_ += bytes;
  for (;;) {
    const int end = static_cast<int>(pending_.indexOf("\r\n"));
    if (end < 0) break;
    QByteArray line = pending_.left(end);
    pending_.remove(0, end + 2);
    // The last '#' counts, so noise or a broken-off frame before it is dropped: "#M0#D8" is read
    // as "#D8".
    const int start = static_cast<int>(line.lastIndexOf('#'));
    if (start < 0) continue;
    line = line.mid(start);
    const QByteArray body = line.mid(1, line.size() - 2);
    // The shortest frame is '#', a letter and a digit; this also guarantees that handleFrame()
    // gets a body with a first letter.
    if (line.size() < 3 || checksumDigit(body) != line.back()) {
      std::lock_guard<std::mutex> g(m_);
      ++bad_;
      continue;
    }
    handleFrame(body);
  }
  // What remains has no line end, so endless input without one cannot grow the buffer past this
  // limit for long.
  if (pending_.size() > 4096) pending_.clear();
}

void RatioSim::handleFrame(const QByteArray& body) {
  QList<QByteArray> batch;
  {
    std::lock_guard<std::mutex> g(m_);
    commands_ << "#" + body + checksumDigit(body);
    // Settings and commands wait until D arrives; D itself is not put in the batch.
    if (body[0] != 'D') {
      batch_ << body;
      return;
    }
    batch.swap(batch_);
  }
  // Called after the lock is released, because runBatch() takes m_ itself and the mutex is not
  // recursive.
  runBatch(batch);
}

void RatioSim::runBatch(const QList<QByteArray>& batch) {
  bool start = false, cancel = false, count = false;
  int record = -1;
  {
    // Settings stay in the members for later batches, so a B alone repeats the test with the last
    // ones. The commands are just noted here, and the order below decides: cancel, start, count,
    // record.
    std::lock_guard<std::mutex> g(m_);
    for (const QByteArray& c : batch) {
      const QByteArray p = c.mid(1);
      switch (c[0]) {
        case 'M': mode_ = p; break;
        case 'U': hvolt_ = p; break;
        case 'L': lvolt_ = p; break;
        case 'Y': adjust_ = p; break;
        case 'W': points_ = p; break;
        case 'B': start = true; break;
        case 'C': cancel = true; break;
        case 'R': count = true; break;
        case 'H': record = p.trimmed().toInt(); break;
        default: break;
      }
    }
  }
  if (cancel) {
    std::lock_guard<std::mutex> g(m_);
    if (running_) ++cancelled_;
    running_ = false;
    // Pieces already scheduled still come due, but their number no longer matches and they send
    // nothing.
    ++generation_;
    return;
  }
  if (start) {
    QList<QByteArray> frames;
    int generation, delay;
    {
      std::lock_guard<std::mutex> g(m_);
      ++started_;
      running_ = true;
      generation = ++generation_;
      delay = testMs_;
      if (status_ == 0 || resultsBeforeStatus_) frames = resultFrames(mode_, hvolt_, lvolt_, points_);
      // A test ends with D on success, or with Q and two hex digits: status 10 gives "0A".
      if (status_ == 0) frames << frame('D');
      else frames << frame('Q', platform::cformatBytes("%02X", status_ & 0xFF));
    }
    sendFrames(frames, delay, generation);
    return;
  }
  if (count) {
    QByteArray payload;
    int generation;
    {
      std::lock_guard<std::mutex> g(m_);
      payload = countPayload_.isEmpty() ? QByteArray::number(static_cast<int>(records_.size())) : countPayload_;
      generation = generation_;
    }
    sendFrames({frame('R', payload)}, 20, generation);
    return;
  }
  if (record >= 0) {
    QList<QByteArray> frames;
    int generation;
    {
      std::lock_guard<std::mutex> g(m_);
      if (record >= static_cast<int>(records_.size())) return;  // no such record: no answer
      frames = recordFrames(records_[static_cast<size_t>(record)]);
      generation = generation_;
    }
    sendFrames(frames, 20, generation);
  }
}

QByteArray RatioSim::corrupted(const QByteArray& f) const {
  for (const QByteArray& code : corruptCodes_) {
    if (f.mid(1).startsWith(code)) {
      QByteArray bad = f;
      // The digit stands just before CR LF, third from the end. Adding 1 modulo 10 makes it wrong
      // for certain, and 9 becomes 0.
      const int digit = bad.size() - 3;
      bad[digit] = static_cast<char>('0' + (bad[digit] - '0' + 1) % 10);
      return bad;
    }
  }
  return f;
}

void RatioSim::sendFrames(const QList<QByteArray>& framesIn, int startMs, int generation) {
  Chunking chunking;
  int pause;
  QList<QByteArray> frames;
  {
    std::lock_guard<std::mutex> g(m_);
    chunking = chunking_;
    pause = pauseMs_;
    for (const QByteArray& f : framesIn) frames << corrupted(f);
  }
  QList<QByteArray> pieces;
  switch (chunking) {
    case Chunking::PerFrame:
      pieces = frames;
      break;
    case Chunking::OneWrite:
      pieces << frames.join();
      break;
    case Chunking::ByteByByte:
      for (const QByteArray& f : frames)
        for (char c : f) pieces << QByteArray(1, c);
      break;
    case Chunking::SplitCrLf:
      // CR ends the first piece and LF travels alone, so the reader meets a line end split over
      // two reads.
      for (const QByteArray& f : frames) pieces << f.left(f.size() - 1) << f.right(1);
      break;
  }
  const bool endsTest = !frames.isEmpty() && (frames.back().startsWith("#D") || frames.back().startsWith("#Q"));
  for (int i = 0; i < pieces.size(); ++i) {
    const bool last = i == pieces.size() - 1;
    const QByteArray piece = pieces[i];
    // Piece i leaves at startMs + i * pause: with 20 and 150, the third goes at 320 ms. The piece
    // is captured by value because it outlives this call.
    schedule(startMs + i * pause, [this, piece, generation, last, endsTest] {
      {
        std::lock_guard<std::mutex> g(m_);
        if (generation != generation_) return;  // cancelled meanwhile
        // Cleared just before the closing piece goes out, so a program that has seen the end finds
        // testRunning() false.
        if (last && endsTest) running_ = false;
      }
      reply(piece);
    });
  }
}

}  // namespace sim
