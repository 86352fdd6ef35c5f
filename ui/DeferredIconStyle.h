#pragma once
// The application's style with its standard icons made when they are first
// drawn: the widgets Qt builds hidden at start-up, such as the extension
// buttons of the menu bar and the tool bar, then decode no image (and the
// image plugins Qt would load to guess a format stay unloaded).

#include <QProxyStyle>

class CDeferredIconStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Takes the style over, as QProxyStyle does.
    explicit CDeferredIconStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
