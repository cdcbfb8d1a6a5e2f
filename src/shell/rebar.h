#pragma once
// A rebar: numbered bands stacked in rows, each band an optional caption and one
// child control, shown and hidden by number. A band marked as starting a new row
// goes below the previous ones; the others share the row before them.
#include <QFrame>

#include <vector>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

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

class Rebar : public QFrame {
    Q_OBJECT
public:
    explicit Rebar(const QString &name, QWidget *parent = nullptr);

    int addBand(const RebarBandOptions &entry); // returns the band's number, 1-based
    int bandCount() const { return static_cast<int>(bands_.size()); }
    QWidget *band(int number) const;
    QWidget *bandChild(int number) const;
    QString bandKey(int number) const;
    QString bandCaption(int number) const;
    bool isBandVisible(int number) const;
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
    };
    struct Row {
        QWidget *widget;
        QHBoxLayout *layout;
    };
    void updateRows();

    QVBoxLayout *rows_;
    std::vector<Band> bands_;
    std::vector<Row> rowWidgets_;
};
