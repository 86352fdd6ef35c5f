#pragma once
// A one-line label that never asks for more width than it is given: a text
// too long for it is cut with "…", and its tool tip is then the whole text.
// text() stays the whole text.

#include <QLabel>

class CElidedLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as it is drawn now.
    QString ShownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
