// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The find bar of a browser window (Ctrl+F): finds text in the page as it is
// typed, Enter for the next match, Shift+Enter for the one before, Esc to close.
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class WebView;

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(WebView *view, QWidget *parent);

    QLineEdit *field() const { return field_; }
    QString resultText() const;
    void open();
    void close();
    void findNext(bool backward = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WebView *view_;
    QLineEdit *field_;
    QLabel *result_;
};
