// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebar.h"

#include "platform/twips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// "Address:" is read out as "Address".
QString accessibleCaption(const QString &caption)
{
    // Only one closing colon goes, and blanks around the caption go first, so "Address: " also
    // becomes "Address".
    QString name = caption.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

} // namespace

Rebar::Rebar(const QString &name, QWidget *parent) : QFrame(parent), rows_(new QVBoxLayout(this))
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    rows_->setContentsMargins(2, 2, 2, 2);
    rows_->setSpacing(2);
    // The Maximum policy keeps the rebar from growing taller than its rows need.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(qApp, &QApplication::focusChanged, this, &Rebar::noteFocus);
}

Rebar::~Rebar()
{
    // The bands' controls lose the focus in their QWidget destructors, after
    // this part of the rebar is gone: the report must not reach it.
    disconnect(qApp, &QApplication::focusChanged, this, &Rebar::noteFocus);
}

bool RebarBand::isVisible() const
{
    // The handle keeps a plain pointer to its rebar, so it must not be used after the rebar is
    // destroyed.
    return rebar_ && rebar_->isBandVisible(number_);
}

void RebarBand::setVisible(bool visible) const
{
    if (rebar_)
        rebar_->setBandVisible(number_, visible);
}

RebarBand Rebar::addBand(const RebarBandOptions &entry)
{
    // The first band opens a row even when it does not ask for one, so the row index below is
    // never negative.
    if (entry.newRow || rowWidgets_.empty()) {
        auto *rowWidget = new QWidget(this);
        auto *layout = new QHBoxLayout(rowWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        rows_->addWidget(rowWidget);
        rowWidgets_.push_back({rowWidget, layout});
    }
    const int row = static_cast<int>(rowWidgets_.size()) - 1;
    auto *frame = new QFrame(rowWidgets_[row].widget);
    frame->setObjectName(objectName() + QStringLiteral("Band") + QString::number(bands_.size() + 1));
    frame->setFrameShape(QFrame::NoFrame);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    QLabel *caption = nullptr;
    if (!entry.caption.isEmpty()) {
        caption = new QLabel(entry.caption, frame);
        caption->setTextFormat(Qt::PlainText);
        layout->addWidget(caption);
    }
    if (entry.child) {
        // The caption names the band's control, for a screen reader too.
        if (caption) {
            caption->setBuddy(entry.child);
            if (entry.child->accessibleName().isEmpty())
                entry.child->setAccessibleName(accessibleCaption(entry.caption));
        }
        entry.child->setParent(frame);
        layout->addWidget(entry.child, 1);
        // Changing the parent hides a widget, so the control has to be shown again inside its
        // frame.
        entry.child->show();
    }
    frame->setMinimumSize(twipsToPixels(entry.minWidth), twipsToPixels(entry.minHeight));
    // Every band keeps its preferred width; the last band of a row takes what is left.
    for (Band &b : bands_)
        if (b.row == row)
            rowWidgets_[row].layout->setStretchFactor(b.frame, 0);
    rowWidgets_[row].layout->addWidget(frame, 1);
    // Bands are only ever appended, so a band's number, its index plus one, stays good for as long
    // as the rebar lives.
    bands_.push_back({frame, caption, entry.child, entry.key, row, nullptr});
    // The frame's own state must be set before the rows are worked out, because updateRows reads
    // it from there.
    frame->setVisible(entry.visible);
    updateRows();
    return RebarBand(this, bandCount());
}

QWidget *Rebar::band(int number) const
{
    // Numbers start at 1: with three bands, 3 reads index 2, while 0 and 4 give a null pointer.
    return number >= 1 && number <= bandCount() ? bands_[number - 1].frame : nullptr;
}

QWidget *Rebar::bandChild(int number) const
{
    return number >= 1 && number <= bandCount() ? bands_[number - 1].child : nullptr;
}

QString Rebar::bandKey(int number) const
{
    return number >= 1 && number <= bandCount() ? bands_[number - 1].key : QString();
}

QString Rebar::bandCaption(int number) const
{
    // A band without a caption has no label, and answers with an empty string just as an unknown
    // number does.
    if (number < 1 || number > bandCount() || !bands_[number - 1].caption)
        return QString();
    return bands_[number - 1].caption->text();
}

bool Rebar::isBandVisible(int number) const
{
    // This asks for the band's own state, not whether it is on screen: a band left shown still
    // counts as visible while the whole rebar is hidden.
    return number >= 1 && number <= bandCount() && !bands_[number - 1].frame->isHidden();
}

void Rebar::setBandVisible(int number, bool visible)
{
    if (number < 1 || number > bandCount())
        return;
    Band &band = bands_[number - 1];
    // This has to come before the hiding, while the focus is still inside the band and can be
    // recognised as the band's.
    if (!visible)
        giveFocusBack(band);
    band.frame->setVisible(visible);
    updateRows();
}

void Rebar::noteFocus(QWidget *old, QWidget *now)
{
    // The focus leaving the program's windows and coming back (old or now
    // empty) is no move into a band.
    if (!old || !now)
        return;
    // Only a move from outside counts. Going from a page to a band's box and on to its button
    // keeps the page as the place to return to; going from one band into another records the
    // control in the first.
    for (Band &band : bands_)
        if (band.frame->isAncestorOf(now) && !band.frame->isAncestorOf(old))
            band.focusBefore = old;
}

void Rebar::giveFocusBack(Band &band)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !band.frame->isAncestorOf(focus))
        return;
    // The pointer empties itself if that widget has been deleted meanwhile. It is used once, then
    // forgotten until the focus next enters the band.
    QWidget *before = band.focusBefore;
    band.focusBefore = nullptr;
    // A widget now hidden or in another window is no place to return to, so the focus is dropped
    // altogether.
    if (before && before->isVisible() && before->window() == window())
        before->setFocus(Qt::OtherFocusReason);
    else
        focus->clearFocus();
}

void Rebar::setVisible(bool visible)
{
    bool any = false;
    for (const Band &b : bands_)
        any = any || !b.frame->isHidden();
    // The base class is called with the combined answer: a request to show has no effect while
    // every band is hidden, and a request to hide always holds.
    QFrame::setVisible(visible && any);
}

void Rebar::updateRows()
{
    // A row whose bands are all hidden takes no room; a rebar with nothing shown disappears.
    bool any = false;
    for (size_t r = 0; r < rowWidgets_.size(); ++r) {
        bool shown = false;
        for (const Band &b : bands_)
            shown = shown || (b.row == static_cast<int>(r) && !b.frame->isHidden());
        // With bands 1 and 2 in the first row and 3 in the second, hiding 3 hides the second row,
        // while hiding 1 leaves the first in place for 2.
        rowWidgets_[r].widget->setVisible(shown);
        any = any || shown;
    }
    // Adding a band or setting one's visibility ends here, so either also brings back a rebar that
    // was hidden whole, if any of its bands is shown.
    QFrame::setVisible(any);
}
