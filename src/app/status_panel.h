/*
 * Paints a picture and one line of text itself, so new content needs a repaint but no layout pass.
 */
#pragma once
// Panel 1 of the status bar StatusBar1: a picture (busy or idle) and a text.
#include <QPixmap>
#include <QWidget>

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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void changed();

    QPixmap picture_;
    QString text_;
    QString pictureName_;
    int panelWidth_ = 0;
};
