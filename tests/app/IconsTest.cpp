// Icons decoded when first drawn: the program's PNGs and the style's standard
// icons draw exactly as Qt draws them when decoded at once.

#include "ui/DeferredIconStyle.h"
#include "ui/Icons.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr QIcon::Mode kModes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
const QSize kSizes[] = {{16, 15}, {16, 16}, {8, 8}, {32, 32}, {48, 48}, {64, 64}};

// The icon painted into a transparent image of that size and device pixel ratio.
QImage Painted(const QIcon& icon, const QSize& size, qreal ratio, QIcon::Mode mode)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(0, 0), size), Qt::AlignCenter, mode);
    return image;
}

// Every way a widget asks an icon for itself gives the same as the other icon.
// (A standard icon that Qt reads from its files lazily tells the size it was
// added with until a pixmap is loaded, then the file's: the sizes are
// compared after the pixmaps.)
void ExpectSameIcon(const QIcon& ours, const QIcon& plain)
{
    ASSERT_EQ(ours.isNull(), plain.isNull());
    EXPECT_EQ(ours.availableSizes(), plain.availableSizes());
    for (const QIcon::Mode mode : kModes) {
        for (const QSize& size : kSizes) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << size.width() << "x" << size.height());
            EXPECT_EQ(ours.pixmap(size, mode).toImage(), plain.pixmap(size, mode).toImage());
            EXPECT_EQ(ours.pixmap(size, 2.0, mode).toImage(), plain.pixmap(size, 2.0, mode).toImage());
            EXPECT_EQ(ours.actualSize(size, mode), plain.actualSize(size, mode));
            EXPECT_EQ(Painted(ours, size, 1.0, mode), Painted(plain, size, 1.0, mode));
            EXPECT_EQ(Painted(ours, size, 2.0, mode), Painted(plain, size, 2.0, mode));
        }
    }
}

TEST(Icons, EveryProgramIconDrawsAsItsFileDoes)
{
    const QStringList files = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.png")});
    ASSERT_GE(files.size(), 20);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const uint16_t id = file.chopped(4).toUShort();
        ExpectSameIcon(LoadIcon(id), QIcon(QStringLiteral(":/icons/") + file));
    }
}

TEST(Icons, AnIdWithoutAFileGivesANullIcon)
{
    EXPECT_TRUE(LoadIcon(1).isNull());
    EXPECT_TRUE(LoadIcon(1).pixmap(16, 16).isNull());
}

// Counts what the deferring style asks of its base.
class CCountingStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        ++asked;
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    mutable int asked = 0;
};

TEST(DeferredIconStyle, EveryStandardIconDrawsAsTheBaseStyleDrawsIt)
{
    CDeferredIconStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    // A derived option, as widgets pass one: the deferred icon keeps its base part.
    QStyleOptionButton rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    for (int icon = 0; icon < static_cast<int>(QStyle::NStandardPixmap); ++icon) {
        SCOPED_TRACE(icon);
        const auto pixmap = static_cast<QStyle::StandardPixmap>(icon);
        ExpectSameIcon(style.standardIcon(pixmap), base->standardIcon(pixmap));
        ExpectSameIcon(style.standardIcon(pixmap, &rightToLeft), base->standardIcon(pixmap, &rightToLeft));
    }
}

TEST(DeferredIconStyle, TheBaseIsAskedOnceWhenTheIconIsFirstDrawn)
{
    auto* counting = new CCountingStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    CDeferredIconStyle style(counting);
    const QIcon icon = style.standardIcon(QStyle::SP_TitleBarCloseButton);
    const QIcon copy = icon;
    EXPECT_EQ(counting->asked, 0);
    EXPECT_FALSE(copy.pixmap(16, 16).isNull());
    EXPECT_EQ(counting->asked, 1);
    EXPECT_FALSE(icon.pixmap(32, 32, QIcon::Disabled).isNull());
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(counting->asked, 1);
}

} // namespace
