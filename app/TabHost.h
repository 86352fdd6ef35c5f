#pragma once
// The frame's tab host: the strip shows only while a tab is open, scrolls
// when its tabs do not fit, and every tab has a close button; a middle click
// on a tab asks to close it as its button does.

#include <QTabWidget>

class CTabHost : public QTabWidget
{
    Q_OBJECT
public:
    explicit CTabHost(QWidget* parent = nullptr);

    // Sets the caption and tool tip of the page's tab where they differ.
    void SetTitle(QWidget* page, const QString& caption, const QString& toolTip);

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateStrip();
};

// The text a tab shows for a caption: an "&" stays an "&".
QString TabText(const QString& caption);
