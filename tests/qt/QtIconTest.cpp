// The program's window icon on Qt against Qt's own reader of the icon file:
// the sizes a desktop shows at once from the start, every image once the
// first frame is out, each pixel for pixel as Qt's reader decodes it.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "vcl/qt/QtNative.h"

namespace {

// Every image of the file by its width, as Qt's "ico" reader decodes it.
std::map<int, QImage> ReferenceImages()
{
    std::map<int, QImage> images;
    QImageReader reader(QStringLiteral(QW_MAINICON_PATH), "ico");
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        images.emplace(image.width(), image);
    }
    return images;
}

std::vector<int> Widths(const QIcon& icon)
{
    std::vector<int> widths;
    for (const QSize& size : icon.availableSizes())
        widths.push_back(size.width());
    std::sort(widths.begin(), widths.end());
    return widths;
}

void ExpectImagesAsQtReadsThem(const QIcon& icon)
{
    const std::map<int, QImage> reference = ReferenceImages();
    for (const QSize& size : icon.availableSizes()) {
        SCOPED_TRACE(size.width());
        ASSERT_EQ(reference.count(size.width()), 1u);
        const QImage shown = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown.size(), size);
        EXPECT_TRUE(shown == reference.at(size.width())) << "pixels differ from Qt's reading of the file";
    }
}

TEST(WindowIcon, StartsWithTheTitleBarAndTaskbarSizesThenHoldsEveryImage)
{
    const QIcon first = QApplication::windowIcon();
    EXPECT_EQ(Widths(first), (std::vector<int>{16, 32}));
    ExpectImagesAsQtReadsThem(first);
    vcl::qt::CompleteIcon();
    const QIcon complete = QApplication::windowIcon();
    EXPECT_EQ(Widths(complete), (std::vector<int>{16, 24, 32, 48, 128}));
    ExpectImagesAsQtReadsThem(complete);
}

}  // namespace
