#include "status_panel.h"

#include <QHBoxLayout>
#include <QLabel>

StatusPanel::StatusPanel(QWidget *parent) : QWidget(parent), picture_(new QLabel(this)), text_(new QLabel(this))
{
    setObjectName(QStringLiteral("Panel1"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(6);
    picture_->setObjectName(QStringLiteral("Panel1Picture"));
    picture_->setFixedSize(24, 14);
    text_->setObjectName(QStringLiteral("Panel1Text"));
    text_->setTextFormat(Qt::PlainText);
    // A long address must not widen the frame; it is cut at the panel's edge.
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(picture_);
    layout->addWidget(text_, 1);
}

QString StatusPanel::text() const
{
    return text_->text();
}

void StatusPanel::setText(const QString &text)
{
    text_->setText(text);
}

void StatusPanel::setPicture(const QPixmap &picture, const QString &pictureName)
{
    picture_->setPixmap(picture);
    pictureName_ = pictureName;
}

void StatusPanel::setPanelWidth(int pixels)
{
    // The panel spans the whole bar; the bar itself keeps its layout, so the
    // frame can still be made narrower than the panel was.
    panelWidth_ = pixels;
    setMaximumWidth(pixels);
}
