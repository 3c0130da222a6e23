// The windows' background pictures are JPEG files decoded with libjpeg (not
// through Qt's image plugins). A broken file gives a null image, never a
// crash.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace plorn {

QImage decodeJpeg(const QByteArray& bytes, QString* error = nullptr);
// Encodes an image (any format; drawn as RGB) at the given quality, 1..100.
QByteArray encodeJpeg(const QImage& image, int quality = 85, QString* error = nullptr);

enum class Picture { StartPanel, Background };
// The picture, decoded once from the program's resources.
const QImage& picture(Picture p);

}  // namespace plorn
