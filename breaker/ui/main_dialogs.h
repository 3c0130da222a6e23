// The main window's dialogs, reports and exports. Each one lives in files of
// its own; the main window's actions call these entry points and nothing
// else of them.
#pragma once

namespace brevik {

class TFrmMain;

// Test-parameter dialog (TFrmSetParam) opened on page 0..7; true when it
// ended with OK.
bool RunSetParamDialog(TFrmMain& main, int page);
// Password dialog (ActPassword).
void RunPasswordDialog(TFrmMain& main);
// The unlock, then the number-of-breaks setting (ActSystemEntry).
void RunSystemEntryDialog(TFrmMain& main);
// Instrument clock (ActLed, TFrmSystem).
void RunClockDialog(TFrmMain& main);
// Voltage calibration (ActVoltageCheck, TFrmVoltageCheck).
void RunVoltageCheckDialog(TFrmMain& main);
// Link settings (ActComm, TFrmComm).
void RunCommDialog(TFrmMain& main);
// About box (ActAbout, TFrmAbout).
void RunAboutDialog(TFrmMain& main);
// The printed report: to the printer (ActPrint) and in the preview
// (ActPrintView).
void PrintReport(TFrmMain& main);
void PreviewReport(TFrmMain& main);
// Exports of the loaded test (ActExportWord, ActExportExcel, ActPMS).
void ExportWord(TFrmMain& main);
void ExportExcel(TFrmMain& main);
void ExportPms(TFrmMain& main);

}  // namespace brevik
