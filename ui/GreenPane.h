#pragma once
// The container around every working control: keeps its one client sized to
// itself less a margin, shows the margin in its background colour, passes
// commands down to the client.

#include <QColor>
#include <QPointer>
#include <QWidget>

class CGreenPane : public QWidget
{
    Q_OBJECT
public:
    explicit CGreenPane(QWidget* parent = nullptr);

    // Stores the client and the flag; the next size change places the client.
    void SetClient(QWidget* client, bool useMargin);
    QWidget* Client() const { return m_client; }

    int m_nMargin = 1;
    QColor m_crBack = QColor(0, 128, 0);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PlaceClient();

    QPointer<QWidget> m_client;
    bool m_bUseMargin = false;
};
