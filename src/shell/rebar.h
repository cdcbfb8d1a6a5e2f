// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rebar: numbered bands stacked in rows, each band an optional caption and one
// child control, shown and hidden by number. A band marked as starting a new row
// goes below the previous ones; the others share the row before them.
#include <QFrame>
#include <QPointer>

#include <vector>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class Rebar;

struct RebarBandOptions {
    QString caption;   // empty: no caption
    QWidget *child = nullptr;
    QString key;       // empty: none
    int minWidth = 0;  // twips, 0: none
    int minHeight = 0; // twips
    int width = 0;     // twips, the band's preferred width
    bool newRow = false;
    bool visible = true;
};

// One band of a rebar, as the part of the program that fills it holds it: it
// shows and hides its own band wherever the frame placed it, with no band
// number to agree on. A default-made handle names no band and does nothing.
class RebarBand {
public:
    RebarBand() = default;
    bool isVisible() const;
    void setVisible(bool visible) const;

private:
    friend class Rebar;
    RebarBand(Rebar *rebar, int number) : rebar_(rebar), number_(number) {}

    Rebar *rebar_ = nullptr;
    int number_ = 0;
};

class Rebar : public QFrame {
    Q_OBJECT
public:
    explicit Rebar(const QString &name, QWidget *parent = nullptr);
    ~Rebar() override;

    // The new band, numbered after the ones before it (1-based).
    RebarBand addBand(const RebarBandOptions &entry);
    int bandCount() const { return static_cast<int>(bands_.size()); }
    QWidget *band(int number) const;
    QWidget *bandChild(int number) const;
    QString bandKey(int number) const;
    QString bandCaption(int number) const;
    bool isBandVisible(int number) const;
    // Hiding a band that holds the keyboard focus gives it back to where it
    // was before it went into the band, if that is still in sight; Qt would
    // otherwise hand it to the next control along, a child window's page
    // often, which would come to the front as the active one.
    void setBandVisible(int number, bool visible);
    // Shown only while a band of it is: a rebar whose bands are all hidden
    // takes no room, whoever asks to show it (the Navigator window gives the
    // bars back when it closes).
    void setVisible(bool visible) override;

private:
    struct Band {
        QFrame *frame;
        QLabel *caption;
        QWidget *child;
        QString key;
        int row;
        QPointer<QWidget> focusBefore; // where the focus came from into the band
    };
    struct Row {
        QWidget *widget;
        QHBoxLayout *layout;
    };
    void updateRows();
    void noteFocus(QWidget *old, QWidget *now);
    void giveFocusBack(Band &band);

    QVBoxLayout *rows_;
    std::vector<Band> bands_;
    std::vector<Row> rowWidgets_;
};
