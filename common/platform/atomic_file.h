// Files are written whole or not at all: to a temporary file beside the file
// they replace, written unbuffered, synced, then renamed over the old one.
// Only regular files are written and read: a name that leads (through any
// symlinks) to a device, a named pipe or a folder is refused and left alone.
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace platform {

// False when any byte could not be written or synced (a full disk, a
// read-only folder), or when the file there is no regular file; the old file
// is then untouched and *error, when given, says why. A symlink stays a link:
// the file it leads to is replaced. A temporary file that an earlier save
// into the same folder left behind (the program was killed while saving) is
// removed. A file that is replaced keeps its mode; a new one is made with
// newFileMode (less the umask), and has it from the moment it has its name.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         unsigned newFileMode = 0666);

// The file that will replace `path`, written through its descriptor (as
// writeFileAtomically writes it): a temporary file beside the file it
// replaces, put in place by commit() and removed when it is not committed. A
// new file gets newFileMode (less the umask), a replaced one keeps its mode.
class PendingFile {
 public:
  explicit PendingFile(const QString& path, unsigned newFileMode = 0666);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates the temporary file; false (with *error) when the file there is no
  // regular file, is not writable, or the folder cannot take a new file.
  bool open(QString* error = nullptr);
  // The temporary file's name and its descriptor while it is open.
  QString temporaryPath() const;
  int handle() const { return fd_; }
  // Syncs the temporary file and renames it over the target.
  bool commit(QString* error = nullptr);

 private:
  QString path_;
  QByteArray target_;  // the file replaced: path_ with its symlinks followed
  QByteArray temp_;
  int fd_ = -1;
  bool targetExists_ = false;
  unsigned targetMode_ = 0;
  unsigned newFileMode_ = 0666;
};

// Opens `file` (its fileName()) for reading when it names a regular file,
// symlinks followed. A named pipe, a device or a folder is refused at once,
// without a wait and without opening it. False with *error saying why.
bool openForReading(QFile& file, QString* error = nullptr);

// Reads a whole file; false when it could not be opened or read (a file that
// is no regular file cannot).
bool readWholeFile(const QString& path, QByteArray* out, QString* error = nullptr);

// Reads a whole file of at most maxBytes; false when it could not be opened
// or read, or when it is larger (*tooLarge is then set, and nothing is read).
bool readWholeFile(const QString& path, QByteArray* out, qint64 maxBytes, bool* tooLarge,
                   QString* error = nullptr);

// The text of a refusal for a name that is no regular file.
QString notRegularFileText();

// The bound on settings, id, recent-file, translation and password files: a
// larger file is refused rather than read for seconds at start-up.
constexpr qint64 kSettingsFileLimit = 1024 * 1024;

// A settings, id, recent-file, translation or password file, read whole up to
// kSettingsFileLimit. A missing file reads as nothing (false, the caller's
// defaults apply). A file that is there but is not read (larger than the
// bound, no regular file, unreadable) does the same, sets *notRead (and
// *tooLarge for its size), and is reported once per file in this process: a
// warning box where the program has windows, a log line otherwise. Such a
// file must not be rewritten from the defaults.
bool readSettingsFile(const QString& path, QByteArray* out, bool* tooLarge = nullptr,
                      bool* notRead = nullptr);

namespace testing {
// Lets at most `bytes` more bytes be written by writeFileAtomically in this
// process, as a disk with that much room left would; a negative value (the
// default) lifts the limit. For tests where a small filesystem cannot be
// mounted.
void setWriteRoomForTesting(qint64 bytes);
}  // namespace testing

}  // namespace platform
