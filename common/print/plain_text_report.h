// A plain text as a printable report: its lines in one face and size, long
// lines wrapped at the page width, as many lines to a page as fit between the
// margins. For record texts that a program prints as they stand (the
// transformer tester's records); show it with TFrmPreview, print or write it
// as PDF like any report.
//
//   auto report = print::plainTextReport("12", recordText);
//   TFrmPreview::Open(report, options);
#pragma once

#include "print/display_list.h"

#include <memory>

namespace print {

struct PlainTextLayout {
  TextStyle style{Face::Song, 14, false};
  qreal margin = 76;       // page pixels on every side (20 mm)
  qreal lineFactor = 1.4;  // line pitch as a multiple of the type size (at least the font's own)
  QSizeF pageSize{kA4Width, kA4Height};
};

// Lines end at CR LF, LF or CR; a tab stands for four blanks. An empty text
// gives one empty page.
std::shared_ptr<DisplayListReport> plainTextReport(const QString& title, const QString& text,
                                                   const PlainTextLayout& layout = {});

}  // namespace print
