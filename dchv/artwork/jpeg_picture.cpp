/*
 * Turns JPEG bytes into RGB images and back with libjpeg, and holds the two window pictures once
 * they are made. Both directions install the same error handler, which jumps back to the setjmp
 * point of the running call; that branch destroys the libjpeg state and returns an empty result
 * with the message. picture() decodes from the resources on first use.
 */
#include "artwork/jpeg_picture.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace plorn {
namespace {

// pub must stay the first member: libjpeg passes back a pointer to it, and onError casts that
// pointer to the whole struct.
struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg expects error_exit not to return, and its default one ends the process. The text is
// formatted before the jump, while cinfo still holds the error's details.
void onError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  longjmp(err->jump, 1);
}

void onMessage(j_common_ptr, int) {}  // warnings of a damaged file stay quiet

}  // namespace

QImage decodeJpeg(const QByteArray& bytes, QString* error) {
  if (bytes.isEmpty()) {
    if (error) *error = QStringLiteral("empty picture");
    return QImage();
  }
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.emit_message = onMessage;
  err.message[0] = 0;
  // Everything that must survive a longjmp lives outside this frame's locals
  // that change after setjmp.
  static_assert(sizeof(JSAMPLE) == 1, "8-bit samples");
  // Changed after setjmp and read after a longjmp, so without volatile its value there would be
  // indeterminate.
  QImage* volatile image = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (error) *error = QString::fromLatin1(err.message);
    delete image;
    return QImage();
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  // jpeg_read_header sets a default output colour space, so RGB is chosen after it and before
  // decoding starts.
  cinfo.out_color_space = JCS_RGB;
  // Tested before any pixel memory is taken; 8192 x 8192 still passes and needs 201326592 bytes.
  if (cinfo.image_width > 8192 || cinfo.image_height > 8192) {
    jpeg_destroy_decompress(&cinfo);
    if (error) *error = QStringLiteral("picture too large");
    return QImage();
  }
  jpeg_start_decompress(&cinfo);
  image = new QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                     QImage::Format_RGB888);
  while (cinfo.output_scanline < cinfo.output_height) {
    // QImage pads rows to four bytes (5 pixels: 15 bytes in 16), so the address is asked for row
    // by row.
    JSAMPROW row = image->scanLine(static_cast<int>(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  QImage out = *image;
  delete image;
  return out;
}

QByteArray encodeJpeg(const QImage& image, int quality, QString* error) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) {
    if (error) *error = QStringLiteral("no picture");
    return QByteArray();
  }
  jpeg_compress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.emit_message = onMessage;
  unsigned char* volatile mem = nullptr;
  unsigned long size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    free(mem);
    if (error) *error = QString::fromLatin1(err.message);
    return QByteArray();
  }
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  // libjpeg allocates the output and may move it as it grows; buffer and size are final only after
  // jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
  cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  mem = buffer;
  QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<int>(size));
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  return out;
}

const QImage& picture(Picture p) {
  static QImage start, background;
  QImage& slot = p == Picture::StartPanel ? start : background;
  // The plain fill occupies the slot too, so a picture that failed is not tried again.
  if (slot.isNull()) {
    QFile f(p == Picture::StartPanel ? QStringLiteral(":/plorn/start_panel.jpg")
                                     : QStringLiteral(":/plorn/background.jpg"));
    if (f.open(QIODevice::ReadOnly)) slot = decodeJpeg(f.readAll());
    if (slot.isNull()) {  // a build without its pictures still shows its windows
      slot = QImage(16, 16, QImage::Format_RGB888);
      slot.fill(QColor(40, 60, 90));
    }
  }
  return slot;
}

}  // namespace plorn
