// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Panel 1 of the status bar StatusBar1: a picture (busy or idle), a text, and
// at its right end, now and then, a note.
#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

class StatusPanel : public QWidget {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    // Drawing uses the pixmap alone; pictureName is kept for pictureName() to return.
    void setPicture(const QPixmap &picture, const QString &pictureName);
    QString pictureName() const { return pictureName_; }
    // Sets a maximum width, so the panel may be narrower.
    void setPanelWidth(int pixels);
    int panelWidth() const { return panelWidth_; }

    // The text changes with every page's report; a note stays until the
    // user acts on it, closes it or another note takes its place: what was
    // refused to a page, and, when actionText is given, a button that
    // allows it.
    void showNote(const QString &text, const QString &actionText = QString(), std::function<void()> action = {});
    void clearNote();
    QString noteText() const;
    QToolButton *noteAction() const { return noteAction_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void changed();
    void placeNote();

    QWidget *note_;
    QLabel *noteLabel_;
    QToolButton *noteAction_;
    QString noteFullText_;
    std::function<void()> action_;
    QPixmap picture_;
    QString text_;
    QString pictureName_;
    int panelWidth_ = 0;
};
