/*
 * Fills the one table of operator texts; until InitMessages has run, the entries are empty
 * strings, a case the report title provides for.
 */
#include "records/messages.h"

namespace ratoxa {

TMessageTable gMessages;

void InitMessages() {
  gMessages.ProductTitle = QStringLiteral("Ratoxa");
  gMessages.InputTooLong = QString::fromUtf8("字符数应在20个字符以内,请重新输入!");
  // The %s is stored unfilled, so a new wording has to keep the mark for the code that inserts the
  // file name.
  gMessages.FileMissing = QString::fromUtf8("指定的文件\" %s \"不存在!");
  gMessages.FileEmpty = QString::fromUtf8("指定的文件沒有內容!");
  gMessages.FileNoRecords = QString::fromUtf8("指定的文件中没有测试数据!");
  gMessages.ImportReplaces = QString::fromUtf8("导入的数据将替换列表中现有的测试数据，是否替换？");
  gMessages.UploadReplaces = QString::fromUtf8("上传的数据将替换列表中现有的测试数据，是否替换？");
  gMessages.FileFilter = QString::fromUtf8("测试数据文件(*%s)|*%s|测试数据文件(*%s)|*%s");
  gMessages.OpenDialogTitle = QString::fromUtf8("导入试验数据");
  gMessages.SaveDialogTitle = QString::fromUtf8("导出当前测试数据");
  gMessages.ExcelStartFailed = QString::fromUtf8("启动Excel失败");
  gMessages.ExcelBusy = QString::fromUtf8("正在进行Excel报表转换，请稍候...");
  gMessages.ExcelFailed = QString::fromUtf8("转换成Excel格式失败");
  gMessages.SerialLinkKind = QString::fromUtf8("串口");
}

}  // namespace ratoxa
