// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/palette_icon.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

class PaletteIconEngine final : public QIconEngine {
public:
    explicit PaletteIconEngine(QByteArray svg) : svg_(std::move(svg)) {}

    QIconEngine *clone() const override { return new PaletteIconEngine(svg_); }
    QString key() const override { return QStringLiteral("PaletteIconEngine"); }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    bool isNull() override { return svg_.isEmpty(); }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return {};
        const QColor ink = pictureInk(QGuiApplication::palette());
        // A toolbar asks again at every repaint; drawing the SVG anew each
        // time would parse it each time. The last drawing is kept for the
        // size, mode and ink it was made for.
        if (size == drawnSize_ && mode == drawnMode_ && ink == drawnInk_)
            return drawn_;
        const QString inked = QString::fromUtf8(svg_).replace(QLatin1String(kPictureInk), ink.name(),
                                                              Qt::CaseInsensitive);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QSvgRenderer renderer(inked.toUtf8());
        QPainter painter(&image);
        // A button that cannot be pressed shows its picture faded.
        if (mode == QIcon::Disabled)
            painter.setOpacity(0.4);
        renderer.render(&painter);
        painter.end();
        drawn_ = QPixmap::fromImage(std::move(image));
        drawnSize_ = size;
        drawnMode_ = mode;
        drawnInk_ = ink;
        return drawn_;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, drawn);
    }

private:
    QByteArray svg_;
    QPixmap drawn_;
    QSize drawnSize_;
    QIcon::Mode drawnMode_ = QIcon::Normal;
    QColor drawnInk_;
};

} // namespace

QColor pictureInk(const QPalette &palette)
{
    const QColor button = palette.color(QPalette::Button);
    const QColor text = palette.color(QPalette::ButtonText);
    if (text.lightness() > button.lightness())
        return text;
    return QColor(QLatin1String(kPictureInk));
}

QIcon paletteIcon(const QString &svgResource)
{
    QFile file(svgResource);
    // A resource of the program's own; one missing is a null icon, as QIcon gives.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QIcon(new PaletteIconEngine(file.readAll()));
}
