// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_panel.h"

#include "browser/window_repaints.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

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

    note_ = new QWidget(this);
    note_->setObjectName(QStringLiteral("Panel1Note"));
    auto *row = new QHBoxLayout(note_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing);
    noteLabel_ = new QLabel(note_);
    noteLabel_->setObjectName(QStringLiteral("Panel1NoteText"));
    row->addWidget(noteLabel_);
    noteAction_ = new QToolButton(note_);
    noteAction_->setObjectName(QStringLiteral("Panel1NoteAction"));
    noteAction_->setToolTip(tr("Allow what the note says was refused"));
    noteAction_->setAccessibleName(noteAction_->toolTip());
    row->addWidget(noteAction_);
    connect(noteAction_, &QToolButton::clicked, this, [this] {
        // The action may put up a note of its own.
        const std::function<void()> action = action_;
        if (action)
            action();
    });
    auto *close = new QToolButton(note_);
    close->setObjectName(QStringLiteral("Panel1NoteClose"));
    close->setText(QStringLiteral("\u00d7"));
    close->setToolTip(tr("Close this note"));
    close->setAccessibleName(close->toolTip());
    close->setAutoRaise(true);
    row->addWidget(close);
    connect(close, &QToolButton::clicked, this, &StatusPanel::clearNote);
    note_->hide();
}

void StatusPanel::showNote(const QString &text, const QString &actionText, std::function<void()> action)
{
    noteFullText_ = text;
    noteLabel_->setText(text);
    noteLabel_->setToolTip(text);
    noteAction_->setText(actionText);
    noteAction_->setAccessibleName(actionText.isEmpty() ? noteAction_->toolTip() : actionText);
    noteAction_->setVisible(!actionText.isEmpty());
    action_ = std::move(action);
    note_->setAccessibleName(text);
    note_->show();
    placeNote();
    changed();
}

void StatusPanel::clearNote()
{
    if (note_->isHidden())
        return;
    note_->hide();
    action_ = nullptr;
    changed();
}

QString StatusPanel::noteText() const
{
    return note_->isHidden() ? QString() : noteFullText_;
}

void StatusPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeNote();
}

void StatusPanel::placeNote()
{
    if (note_->isHidden())
        return;
    // At the right end, leaving the start of the text in sight; a note
    // wider than that ends in an ellipsis, the whole of it in its tooltip.
    noteLabel_->setText(noteFullText_);
    const int room = std::max(width() * 3 / 4 - Margin, 0);
    const int over = note_->sizeHint().width() - room;
    if (over > 0)
        noteLabel_->setText(noteLabel_->fontMetrics().elidedText(
            noteFullText_, Qt::ElideRight, std::max(noteLabel_->sizeHint().width() - over, 0)));
    const int shown = std::min(note_->sizeHint().width(), room);
    note_->setGeometry(width() - Margin - shown, 0, shown, height());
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
    // The text gives way to the note.
    const int right = note_->isHidden() ? width() - Margin : note_->x() - Spacing;
    const QRect textBox(pictureBox.right() + 1 + Spacing, 0, std::max(right - pictureBox.right() - 1 - Spacing, 0),
                        height());
    painter.setPen(palette().color(QPalette::WindowText));
    // A text longer than the panel ends in an ellipsis rather than a cut letter.
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text_, Qt::ElideRight, textBox.width()));
}
