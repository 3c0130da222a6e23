// A finished test and an uploaded record stored on this computer: the text
// file in Data and the row in the local database.
#pragma once

#include "protocol/frames.h"

#include <QString>

namespace plorn {

class Plorn;

// Stores the finished test and tells the operator how it went; success is
// reported once, after both the file and the row were written.
void SaveLiveResult(Plorn& app, const QString& stem, const QString& report, const QString& testMode,
                    const ResultFrame& r);
// Stores an uploaded record without messages, once: a record stored by an
// earlier upload is left as it is. False when the file or the row could not
// be written.
bool SaveUploadedRecord(Plorn& app, const RecordFrame& r);

}  // namespace plorn
