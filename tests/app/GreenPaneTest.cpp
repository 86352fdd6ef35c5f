/*
 * Shows a pane with one client widget and checks where the client is placed, which pixels stay
 * green and which commands get through to it. A positive margin leaves a green frame around the
 * client, a negative one pushes it past the edges. The commands are sent to the pane, and the
 * client records the ids it receives.
 */
#include "ui/CommandEvent.h"
#include "ui/GreenPane.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QColor kGreen(0, 128, 0);
const QColor kClient(255, 255, 255);

struct CPaneWithClient
{
    // The margin is set before the resize and the show, so the layout they cause already uses it.
    // The client fills itself with white, which makes its pixels easy to tell from the green.
    explicit CPaneWithClient(int margin)
    {
        client = new QWidget(&pane);
        client->setAutoFillBackground(true);
        QPalette palette = client->palette();
        palette.setColor(QPalette::Window, kClient);
        client->setPalette(palette);
        pane.SetClient(client, true);
        pane.m_nMargin = margin;
        pane.resize(100, 50);
        pane.show();
    }

    QImage Grab() { return pane.grab().toImage(); }

    CGreenPane pane;
    // Owned by the pane as its child, so it is not deleted here.
    QWidget* client;
};

TEST(GreenPane, MarginOnePlacesTheClientInsideAGreenFrame)
{
    CPaneWithClient p(1);
    // One pixel is taken from each side: 100 - 2 = 98 wide and 50 - 2 = 48 high.
    EXPECT_EQ(p.client->geometry(), QRect(1, 1, 98, 48));

    const QImage image = p.Grab();
    ASSERT_EQ(image.size(), QSize(100, 50));
    for (const QPoint& edge : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 49), QPoint(99, 49),
                               QPoint(50, 0), QPoint(50, 49), QPoint(0, 25), QPoint(99, 25)})
        EXPECT_EQ(image.pixelColor(edge), kGreen) << edge.x() << "," << edge.y();
    // Pixel (98, 48) is the client's last, since it covers 1 to 98 across and 1 to 48 down; the
    // frame begins again at 99 and 49.
    for (const QPoint& inside : {QPoint(1, 1), QPoint(98, 48), QPoint(50, 25)})
        EXPECT_EQ(image.pixelColor(inside), kClient) << inside.x() << "," << inside.y();
}

TEST(GreenPane, ResizingPlacesTheClientAgain)
{
    CPaneWithClient p(1);
    p.pane.resize(60, 30);
    // The client follows the pane without another SetClient: 60 - 2 = 58 and 30 - 2 = 28.
    EXPECT_EQ(p.client->geometry(), QRect(1, 1, 58, 28));
    const QImage image = p.Grab();
    EXPECT_EQ(image.pixelColor(59, 29), kGreen);
    EXPECT_EQ(image.pixelColor(58, 28), kClient);
}

TEST(GreenPane, NegativeMarginOverlapsEveryEdgeAndShowsNoFrame)
{
    CPaneWithClient p(-2);
    // A margin of -2 adds two pixels on each side, so 100 x 50 becomes 104 x 54, starting at (-2,
    // -2).
    EXPECT_EQ(p.client->geometry(), QRect(-2, -2, 104, 54));
    const QImage image = p.Grab();
    // The whole border is scanned, and ASSERT stops at the first wrong pixel instead of reporting
    // hundreds.
    for (int x = 0; x < image.width(); ++x)
        for (int y : {0, image.height() - 1})
            ASSERT_EQ(image.pixelColor(x, y), kClient) << x << "," << y;
    for (int y = 0; y < image.height(); ++y)
        for (int x : {0, image.width() - 1})
            ASSERT_EQ(image.pixelColor(x, y), kClient) << x << "," << y;
}

TEST(GreenPane, WithoutTheMarginFlagTheClientFillsThePane)
{
    CGreenPane pane;
    auto* client = new QWidget(&pane);
    pane.SetClient(client, false);
    pane.resize(100, 50);
    pane.show();
    EXPECT_EQ(client->geometry(), QRect(0, 0, 100, 50));
}

// Records the commands that reach it and accepts them.
class CCommandClient : public QWidget
{
public:
    using QWidget::QWidget;
    std::vector<uint16_t> ids;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != CCommandEvent::EventType())
            return QWidget::event(event);
        // The cast is valid because the type check above has sent other events to QWidget.
        ids.push_back(static_cast<CCommandEvent*>(event)->Id());
        event->accept();
        return true;
    }
};

TEST(GreenPane, CommandsGoDownToTheClientWithTheirId)
{
    CGreenPane pane;
    auto* client = new CCommandClient(&pane);
    pane.SetClient(client, true);

    EXPECT_TRUE(SendCommand(&pane, 1011));
    // This id is above 32767, so it would turn negative if it passed through a signed 16-bit value
    // on the way.
    EXPECT_TRUE(SendCommand(&pane, 32817));
    EXPECT_EQ(client->ids, (std::vector<uint16_t>{1011, 32817}));

    // A pane without a client reports the command as not handled.
    CGreenPane empty;
    EXPECT_FALSE(SendCommand(&empty, 1011));
}

} // namespace
