// The program: the session with the instrument, the ten windows, created at
// start-up in their order and kept for the whole run (shown, hidden and
// closed, never freed before the end), the local result store, and how the
// program ends.
#pragma once

#include "records/result_store.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace plorn {

class Session;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class TForm10;
class TParameterForm;

class Plorn : public QObject {
  Q_OBJECT
 public:
  // Creates the session and TForm1 .. TForm10, and connects the session's
  // replies to the windows; TForm2's constructor opens the port and starts
  // probing. Nothing is shown: the caller shows Form1.
  Plorn();
  ~Plorn() override;

  TForm1* Form1 = nullptr;
  TForm2* Form2 = nullptr;
  TForm3* Form3 = nullptr;
  TForm4* Form4 = nullptr;
  TForm5* Form5 = nullptr;
  TForm6* Form6 = nullptr;
  TForm7* Form7 = nullptr;
  TForm8* Form8 = nullptr;
  TForm9* Form9 = nullptr;
  TForm10* Form10 = nullptr;

  // The parameter form of a mode letter 'M', 'A', 'O' (nullptr for others).
  TParameterForm* parameterForm(char letter) const;

  QString folder() const;
  ResultStore& store() { return *store_; }
  Session& session() { return *session_; }

  // A plain message box with the program's caption.
  void ShowMessage(const QString& text);
  QString caption() const { return QStringLiteral("Plorn"); }

  // Ends the program: the session ends (the poll and the serial port stop)
  // and every window is hidden;
  // then onTerminate runs (the application's quit unless replaced).
  void Terminate();
  bool terminated() const { return terminated_; }
  std::function<void()> onTerminate;

  // Emitted after a row was written, so an open grid shows it.
  void notifyRowStored() { emit rowStored(); }

 signals:
  void rowStored();

 private:
  void connectSession();
  std::unique_ptr<ResultStore> store_;
  std::unique_ptr<Session> session_;
  bool terminated_ = false;
};

}  // namespace plorn
