// The instrument's USB transfer library, bound on first use (not when the
// program loads): a missing library or export does not stop the program; USB
// exchanges then fail and the operator is told once why.
#pragma once

#include <QString>

namespace brevik {

using TBrantzTransfer = int (*)(int pipe, unsigned char* buffer, int length, int timeoutMs);

struct TBrantz {
  TBrantzTransfer WriteDataPx = nullptr;
  TBrantzTransfer ReadDataPx = nullptr;
  bool bound() const { return WriteDataPx && ReadDataPx; }
};

// "libBrantz.so", looked for beside the program first, then by the system's
// library search.
extern const char kBrantzLibrary[];

// Binds the library the first time (later calls return the same result).
// On failure *error (when given) says why; the message for the operator is
// BrantzMissingText().
const TBrantz& Brantz(QString* error = nullptr);
QString BrantzMissingText();

// Tests: bind this file instead (an empty path goes back to the default), or
// use the given functions without a library at all. Forgets an earlier bind.
void SetBrantzLibraryPath(const QString& path);
void SetBrantzFunctions(TBrantzTransfer write, TBrantzTransfer read);

}  // namespace brevik
