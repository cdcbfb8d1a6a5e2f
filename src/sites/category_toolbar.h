#pragma once
// The category toolbar Tb: eleven positions, each button carrying an action
// tag that Tb_ButtonClick dispatches on. The category buttons bring their
// window slot to the front; the ICQ button loads the ICQ site once per life
// of the ICQ window; the Navigator button runs the Navigator menu command.
#include <QObject>
#include <QString>

#include <vector>

class MainFrame;
class QAction;

namespace sites {

struct CategoryButtonInfo {
    bool separator;
    const char *tag;     // nullptr: none
    const char *icon;    // resource path, nullptr: none
    const char *tooltip; // nullptr: none
};

// The buttons in toolbar order: position 1 is the first entry.
const std::vector<CategoryButtonInfo> &categoryButtonInfos();

// The window slot a category tag shows, or an empty string for a tag that is
// not a category's ("9", "10", "7", "8", ...).
QString categorySlotForTag(const QString &tag);

class CategoryToolbar : public QObject {
    Q_OBJECT
public:
    explicit CategoryToolbar(MainFrame &frame);

    // The button at a toolbar position, 1 to 11 with the separators counted;
    // nullptr outside.
    QAction *button(int position) const;
    int buttonCount() const { return static_cast<int>(buttons_.size()); }
    static QString tagOf(const QAction *button);

    // The text the button shows under its picture.
    void setButtonText(int position, const QString &text);
    QString buttonText(int position) const;

    void Tb_ButtonClick(QAction *button);

private:
    void showCategory(const QString &slot);
    void showIcq();
    void loadNavigator();
    void nameForScreenReaders(QAction *action) const;

    MainFrame &frame_;
    std::vector<QAction *> buttons_;
};

} // namespace sites
