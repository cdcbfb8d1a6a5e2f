#include "status_panel.h"

#include "browser/window_repaints.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int Margin = 2;
constexpr int Spacing = 6;
const QSize PictureSize(24, 14);
} // namespace

StatusPanel::StatusPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    // Every navigation and progress report of every page writes here. The
    // panel draws its picture and text itself, at a size that never follows
    // the text: a new text repaints the panel and asks nothing of the status
    // bar's or the frame's layout. A long address ends in an ellipsis at the
    // panel's edge rather than widening the frame.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize StatusPanel::sizeHint() const
{
    return minimumSizeHint();
}

QSize StatusPanel::minimumSizeHint() const
{
    return {Margin + PictureSize.width() + Spacing, std::max(PictureSize.height(), fontMetrics().height())};
}

void StatusPanel::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    // Drawn by hand, the text is no label's: a screen reader reads it here.
    setAccessibleName(text);
    changed();
}

void StatusPanel::setPicture(const QPixmap &picture, const QString &pictureName)
{
    picture_ = picture;
    pictureName_ = pictureName;
    changed();
}

void StatusPanel::changed()
{
    repaintWithWindow(this);
    update();
}

void StatusPanel::setPanelWidth(int pixels)
{
    // The panel spans the whole bar; the bar itself keeps its layout, so the
    // frame can still be made narrower than the panel was.
    panelWidth_ = pixels;
    setMaximumWidth(pixels);
}

void StatusPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect pictureBox(QPoint(Margin, (height() - PictureSize.height()) / 2), PictureSize);
    if (!picture_.isNull())
        painter.drawPixmap(pictureBox, picture_);
    const QRect textBox(pictureBox.right() + 1 + Spacing, 0, width() - pictureBox.right() - 1 - Spacing - Margin,
                        height());
    painter.setPen(palette().color(QPalette::WindowText));
    // A text longer than the panel ends in an ellipsis rather than a cut letter.
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text_, Qt::ElideRight, textBox.width()));
}
