#pragma once
// An icon engine that makes its icon when the icon is first drawn or
// measured, then answers from it: what an icon costs, decoding its image,
// waits until the icon is shown, and never comes for an icon that is not.

#include <QIcon>
#include <QIconEngine>
#include <optional>

class CDeferredIconEngine : public QIconEngine
{
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    // Sizes and pixmaps in device pixels, as QIcon asks its engine.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;

protected:
    // The icon itself; asked for once.
    virtual QIcon Make() = 0;

private:
    QIcon& Made();

    std::optional<QIcon> m_icon;
};
