#pragma once
// Panel 1 of the status bar StatusBar1: a picture (busy or idle) and a text.
#include <QWidget>

class QLabel;

class StatusPanel : public QWidget {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setPicture(const QPixmap &picture, const QString &pictureName);
    QString pictureName() const { return pictureName_; }
    void setPanelWidth(int pixels);
    int panelWidth() const { return panelWidth_; }

private:
    QLabel *picture_;
    QLabel *text_;
    QString pictureName_;
    int panelWidth_ = 0;
};
