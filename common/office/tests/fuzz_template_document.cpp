// Feeds arbitrary bytes to the Word template reader as the report template
// (Model/Model.pat beside the program may be anything): it must refuse or
// read them, fill the table, put the picture in and write the document
// again, never crash or run away.
#include "office/template_document.h"

#include "fuzz_files.h"

#include <QBuffer>
#include <QImage>

#include <cstddef>
#include <cstdint>

namespace {

QByteArray smallPng() {
  static const QByteArray png = [] {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
  }();
  return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  office::TemplateDocument doc;
  office::Error error;
  if (!doc.openBytes(fuzzing::bytesOf(data, size), "fuzz", &error)) return 0;
  doc.tableTexts();
  doc.bodyText();
  doc.setTableCellText(1, 1, QString::fromUtf8("型号\t规格\r\n第二行"), &error);
  doc.setTableCellText(2, 3, QStringLiteral("x"), &error);
  bool found = false;
  doc.replaceWordWithPicture(QStringLiteral("pic"), smallPng(), 469, 350, &found, &error);
  doc.save(fuzzing::folder() + QStringLiteral("/report.docx"), &error);
  return 0;
}
