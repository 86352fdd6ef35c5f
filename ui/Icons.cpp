#include "ui/Icons.h"

#include "ui/DeferredIconEngine.h"

#include <QFile>
#include <QImageReader>
#include <QString>

namespace {

// One of the program's PNGs, decoded when first drawn by Qt's own PNG reader
// alone: no image plugin is loaded to guess the format. Whether there is an
// icon, which is all that laying widgets out asks, is known from the file.
class CPngIconEngine : public CDeferredIconEngine
{
public:
    explicit CPngIconEngine(QString path) : m_path(std::move(path)), m_exists(QFile::exists(m_path)) {}

    bool isNull() override { return !m_exists; }
    QIconEngine* clone() const override { return new CPngIconEngine(*this); }

protected:
    QIcon Make() override
    {
        QImageReader reader(m_path, "png");
        reader.setAutoDetectImageFormat(false);
        QIcon icon;
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
        return icon;
    }

private:
    QString m_path;
    bool m_exists;
};

} // namespace

QIcon LoadIcon(uint16_t id)
{
    return QIcon(new CPngIconEngine(QStringLiteral(":/icons/%1.png").arg(id)));
}
