#include "ui/DeferredIconStyle.h"

#include "ui/DeferredIconEngine.h"

#include <QPointer>
#include <QStyleOption>
#include <optional>

namespace {

// A standard icon of the base style, asked of it when first drawn with what
// it was asked with then.
class CStandardIconEngine : public CDeferredIconEngine
{
public:
    CStandardIconEngine(QStyle* style, QStyle::StandardPixmap icon, const QStyleOption* option,
                        const QWidget* widget)
        : m_style(style), m_icon(icon), m_widget(const_cast<QWidget*>(widget))
    {
        if (option) {
            // Only the base part is kept: it must not pass for the derived
            // option it was cut from, nor point at an object that may be gone.
            m_option = *option;
            m_option->type = QStyleOption::SO_Default;
            m_option->version = QStyleOption::Version;
            m_option->styleObject = nullptr;
        }
    }

    QIconEngine* clone() const override { return new CStandardIconEngine(*this); }

protected:
    QIcon Make() override
    {
        if (!m_style)
            return {};
        return m_style->standardIcon(m_icon, m_option ? &*m_option : nullptr, m_widget);
    }

private:
    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_icon;
    std::optional<QStyleOption> m_option;
    QPointer<QWidget> m_widget;
};

} // namespace

CDeferredIconStyle::CDeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon CDeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                       const QWidget* widget) const
{
    return QIcon(new CStandardIconEngine(baseStyle(), icon, option, widget));
}
