/*
 * Turns decoded frames into report texts and database rows. The test mode decides what the three
 * raw values mean: voltage, current and seconds, or for the arrester two voltages and a current. A
 * live result brings its mode as text from the caller, a stored record as a number in the frame,
 * and both lead to the same table choice. Report lines are joined by CRLF with none after the
 * last.
 */
#include "records/result_text.h"

namespace plorn {
namespace {

// Pads to two digits, so 5 gives 2005 and 10 gives 2010.
QString yearText(int year) { return QStringLiteral("20") + QString::asprintf("%02d", year); }

QString withUnit(const QString& v, const char* unit) { return v + QLatin1String(unit); }

// A mode outside 0 to 2 gives a null string; uploadedRecordRow() then stores it as the mode and
// files the row under ZLNY.
QString recordModeText(int mode) {
  switch (mode) {
    case 0: return testModeText(TestMode::Manual);
    case 1: return testModeText(TestMode::Automatic);
    case 2: return testModeText(TestMode::Arrester);
  }
  return QString();
}

}  // namespace

// Hyphens also separate the time parts, since Windows file names cannot hold colons.
QString fileStem(const FrameDate& d) {
  return yearText(d.year) + QStringLiteral("-%1-%2-%3-%4-30")
                                .arg(d.month)
                                .arg(d.day)
                                .arg(d.hour)
                                .arg(d.minute);
}

QString fullTimeText(const FrameDate& d) {
  return yearText(d.year) + QStringLiteral("-%1-%2 %3:%4:30")
                                .arg(d.month)
                                .arg(d.day)
                                .arg(d.hour)
                                .arg(d.minute);
}

QString shortTimeText(const FrameDate& d) {
  return QStringLiteral("%1-%2-%3 %4:%5:30")
      .arg(d.year)
      .arg(d.month)
      .arg(d.day)
      .arg(d.hour)
      .arg(d.minute);
}

// The mode text is printed as given and also parsed back to choose the value lines. If it parses
// to none of the three modes, only the mode and time lines appear.
QString resultReport(const QString& testMode, const ResultFrame& r) {
  QString t = QStringLiteral("[试验结果]\r\n试验模式=") + testMode;
  const TestMode m = testModeFromText(testMode);
  if (m == TestMode::Manual || m == TestMode::Automatic) {
    t += QStringLiteral("\r\n试验电压=") + withUnit(tenthsText(r.value1), "kV");
    t += QStringLiteral("\r\n试验电流=") + withUnit(unsignedText(r.value2), "uA");
    t += QStringLiteral("\r\n加压时间=") + withUnit(unsignedText(r.value3), "S");
  } else if (m == TestMode::Arrester) {
    t += QStringLiteral("\r\nU1mA=") + withUnit(tenthsText(r.value1), "kV");
    t += QStringLiteral("\r\n0.75U=") + withUnit(tenthsText(r.value2), "kV");
    // Read as a signed word here, so 0xFFFF gives -1uA; liveResultRow() prints the same word
    // unsigned, as 65535uA.
    t += QStringLiteral("\r\nI0.75u=") + withUnit(signedText(r.value3), "uA");
  }
  t += QStringLiteral("\r\n试验时间=") + fullTimeText(r.date);
  return t;
}

// Starts with the bare mode text because the callers put its key directly in front. For a mode
// outside 0 to 2 the text begins with the line break before the time.
QString recordText(const RecordFrame& r) {
  QString t;
  if (r.mode == 0 || r.mode == 1) {
    t = recordModeText(r.mode);
    t += QStringLiteral("\r\n试验电压=") + withUnit(tenthsText(r.value1), "kV");
    t += QStringLiteral("\r\n试验电流=") + withUnit(unsignedText(r.value2), "uA");
    t += QStringLiteral("\r\n加压时间=") + withUnit(unsignedText(r.value3), "S");
  } else if (r.mode == 2) {
    t = recordModeText(r.mode);
    t += QStringLiteral("\r\nU1mA=") + withUnit(tenthsText(r.value1), "kV");
    t += QStringLiteral("\r\n0.75U=") + withUnit(tenthsText(r.value2), "kV");
    t += QStringLiteral("\r\nI0.75u=") + withUnit(unsignedText(r.value3), "uA");
  }
  t += QStringLiteral("\r\n试验时间=") + fullTimeText(r.date);
  return t;
}

QString uploadedRecordReport(const RecordFrame& r) {
  return QStringLiteral("[试验结果]\r\n试验模式=") + recordText(r);
}

QString pagerText(int recordNo, const RecordFrame& r) {
  return QStringLiteral("[试验结果]\r\n当前记录号=") + QString::number(recordNo) +
         QStringLiteral("\r\n试验模式=") + recordText(r);
}

const char* tableName(ResultTable t) { return t == ResultTable::YHXBLQ ? "YHXBLQ" : "ZLNY"; }

// The values 125, 94 and 60 become 12.5kV, 9.4kV and 60uA for the arrester, but 12.5kV, 94uA and
// 60S for the other modes.
ResultRow liveResultRow(const QString& testMode, const ResultFrame& r) {
  ResultRow row;
  const bool arrester = testModeFromText(testMode) == TestMode::Arrester;
  row.table = arrester ? ResultTable::YHXBLQ : ResultTable::ZLNY;
  row.columns[0] = testMode;
  row.columns[1] = withUnit(tenthsText(r.value1), "kV");
  row.columns[2] = arrester ? withUnit(tenthsText(r.value2), "kV")
                            : withUnit(unsignedText(r.value2), "uA");
  row.columns[3] = arrester ? withUnit(unsignedText(r.value3), "uA")
                            : withUnit(unsignedText(r.value3), "S");
  row.columns[4] = shortTimeText(r.date);
  return row;
}

ResultRow uploadedRecordRow(const RecordFrame& r) {
  ResultRow row;
  const bool arrester = r.mode == 2;
  row.table = arrester ? ResultTable::YHXBLQ : ResultTable::ZLNY;
  row.columns[0] = recordModeText(r.mode);
  row.columns[1] = withUnit(tenthsText(r.value1), "kV");
  row.columns[2] = arrester ? withUnit(tenthsText(r.value2), "kV")
                            : withUnit(unsignedText(r.value2), "uA");
  row.columns[3] = arrester ? withUnit(unsignedText(r.value3), "uA")
                            : withUnit(unsignedText(r.value3), "S");
  // Uploaded rows carry the four-digit year, unlike the short form in liveResultRow().
  row.columns[4] = fullTimeText(r.date);
  return row;
}

}  // namespace plorn
