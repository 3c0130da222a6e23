/*
 * Checks that one drawing yields a full-colour icon and a grey, half-transparent disabled one at
 * both sizes, by sampling a pixel inside the painted square and one on the bare ground.
 */
#include "ui/toolbar_picture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(ToolBarPicture, ThePictureAsDrawnAndAGreyedCopyForADisabledButton) {
  for (int size : {24, 32}) {
    SCOPED_TRACE(size);
    const QIcon icon =
        ui::toolBarPicture(size, [](QPainter& p) { p.fillRect(2, 2, 10, 10, QColor(220, 0, 0)); });
    const QImage normal = icon.pixmap(size, size, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(size, size, QIcon::Disabled).toImage();
    ASSERT_EQ(normal.size(), QSize(size, size));
    ASSERT_EQ(disabled.size(), QSize(size, size));
    EXPECT_EQ(normal.pixelColor(5, 5), QColor(220, 0, 0));
    const QColor grey = disabled.pixelColor(5, 5);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    // Opaque 255 halved in integers is 127; the tolerance allows for rounding in pixmap
    // conversion.
    EXPECT_NEAR(grey.alpha(), 127, 1);
    // The ground stays clear in both.
    EXPECT_EQ(normal.pixelColor(size - 2, size - 2).alpha(), 0);
    EXPECT_EQ(disabled.pixelColor(size - 2, size - 2).alpha(), 0);
  }
}
