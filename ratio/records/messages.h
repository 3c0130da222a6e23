// The fixed operator texts, assigned once when the main window is created.
#pragma once

#include <QString>

namespace ratoxa {

struct TMessageTable {
  QString ProductTitle;      // caption of every box, the report's and the window's title
  QString InputTooLong;      // ends the message for a too long or bad device number, tester, place
  QString FileMissing;       // an import file that does not exist; %s: the file name
  QString FileEmpty;         // an import text file without a line
  QString FileNoRecords;     // an import file without a record (a header-only sheet, another text)
  QString ImportReplaces;    // asked before an import replaces the kept rows
  QString UploadReplaces;    // asked before a record upload replaces the kept rows
  QString FileFilter;        // open and save dialogs; four %s: .txt .txt .xls .xls
  QString OpenDialogTitle;
  QString SaveDialogTitle;
  QString ExcelStartFailed;
  QString ExcelBusy;         // busy-window tip while a workbook is read
  QString ExcelFailed;
  QString SerialLinkKind;    // second entry of the link-kind list, after "USB"
};

extern TMessageTable gMessages;

void InitMessages();

}  // namespace ratoxa
