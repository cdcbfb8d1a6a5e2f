// SPDX-License-Identifier: GPL-3.0-or-later
// How the program looks on a dark palette and at a pixel ratio of 2, and
// what a screen reader is told of its controls.
#include "app/color_scheme.h"
#include "app/main_frame.h"
#include "app/subsystems.h"
#include "app/tip_window.h"
#include "browser/web_view.h"
#include "db/bookmark_transfer_dialog.h"
#include "db/record_editor.h"
#include "shell/app_context.h"
#include "shell/palette_icon.h"
#include "shell/settings_keys.h"
#include "sites/builtin_sites_bar.h"
#include "sites/site_directory.h"
#include "sites/startup_options_dialog.h"
#include "sites/startup_pages.h"
#include "support/app_fixture.h"
#include "support/test_registry.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QPainter>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

#include <memory>

namespace {

// The application's palette for the test's time, put back after.
class PaletteInForce {
public:
    // The member initialiser runs before the body, so saved_ holds the old palette by the time the
    // new one is set. Nested objects restore in reverse order, each putting back what it found.
    explicit PaletteInForce(const QPalette &palette) : saved_(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~PaletteInForce() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

// The mean colour of a picture's opaque pixels.
QColor inkOf(const QImage &image)
{
    // The sums are 64 bits wide, so a large picture cannot overflow them.
    qint64 r = 0, g = 0, b = 0, n = 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = argb.pixelColor(x, y);
            // Only nearly solid pixels count. Smoothed edges and the transparent ground would
            // otherwise pull the mean away from the colour of the lines.
            if (c.alpha() < 250)
                continue;
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    // A picture without opaque pixels gives an invalid colour and avoids a division by zero. The
    // mean is cut to whole numbers: reds of 10 and 21 give 31 / 2 = 15.
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// The widget is drawn into a picture and one pixel is read from it. The position counts in the
// picture's pixels, which match the widget's own at a pixel ratio of 1.
QColor pixelAt(QWidget *widget, QPoint at)
{
    return widget->grab().toImage().pixelColor(at);
}

// This asks the accessibility interface, the way a screen reader does, and not the widget's
// property. Without an interface the name is empty.
QString nameOf(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// An object without an interface gives NoRole, which differs from each role the tests expect.
QAccessible::Role roleOf(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->role() : QAccessible::NoRole;
}

// Both the type and the object name have to match. The result is null if nothing does, so callers
// check it; the warning tells which name was missing.
template <typename T>
T *child(QWidget *root, const char *name)
{
    T *found = root->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no %s", name);
    return found;
}

} // namespace

// Palette and style belong to the whole application, so a test that changes them puts them back
// for the ones that follow.
class LooksTest : public QObject {
    Q_OBJECT

private slots:
    void theColorSchemeIsChosenByName_data()
    {
        QTest::addColumn<QByteArray>("scheme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("none") << QByteArray() << false;
        QTest::newRow("dark") << QByteArray("dark") << true;
        QTest::newRow("unknown") << QByteArray("purple") << false;
        // The name is matched exactly: "Dark" is as unknown as "purple" and leaves the style
        // alone.
        QTest::newRow("letter case counts") << QByteArray("Dark") << false;
    }

    void theColorSchemeIsChosenByName()
    {
        QFETCH(QByteArray, scheme);
        QFETCH(bool, dark);
        // The dark scheme changes the style as well as the palette, so the name of the current
        // style is kept for the comparison and for putting it back.
        const QString style = QApplication::style()->name();
        // Setting the palette already in force changes nothing; the object is here for its
        // destructor, which undoes what applyColorScheme() does to the palette.
        PaletteInForce restored(QApplication::palette());
        applyColorScheme(scheme);
        // Lightness runs from 0 to 255 and 128 splits it in half. Rows that are not dark need a
        // light window colour to be in force after the call.
        QCOMPARE(QApplication::palette().color(QPalette::Window).lightness() < 128, dark);
        if (dark)
            QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        else
            QCOMPARE(QApplication::style()->name(), style);
        // PaletteInForce restores the palette only, so the style is set back by name. The palette
        // follows when the function ends.
        QApplication::setStyle(style);
    }

    void linePicturesTakeThePalettesInk_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::newRow("Back") << QStringLiteral(":/icons/nav/back.svg");
        QTest::newRow("Forward") << QStringLiteral(":/icons/nav/forward.svg");
        QTest::newRow("next record") << QStringLiteral(":/icons/record/next.svg");
        QTest::newRow("first record") << QStringLiteral(":/icons/record/first.svg");
        QTest::newRow("close cross") << QStringLiteral(":/icons/close.svg");
    }

    void linePicturesTakeThePalettesInk()
    {
        QFETCH(QString, picture);
        // The icon is made once, before either palette is set, and drawn under both. It therefore
        // has to choose its ink when it is drawn and not when it is created.
        const QIcon icon = paletteIcon(picture);
        QVERIFY(!icon.isNull());
        {
            // The file's own dark blue on a light palette.
            const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
            PaletteInForce light(fusion->standardPalette());
            const QColor ink = inkOf(icon.pixmap(QSize(32, 32), 1.0).toImage());
            QVERIFY2(ink.lightness() < 80, qPrintable(ink.name()));
            // Lightness alone would also accept plain black or grey; more blue than red shows that
            // the file's own colour was kept.
            QVERIFY2(ink.blue() > ink.red(), qPrintable(ink.name()));
        }
        {
            // Light on a dark one: the button text's colour.
            PaletteInForce dark(darkPalette());
            // This is the same icon as in the block above, whose palette was already put back at
            // its closing brace.
            const QColor ink = inkOf(icon.pixmap(QSize(32, 32), 1.0).toImage());
            QVERIFY2(ink.lightness() > 180, qPrintable(ink.name()));
        }
    }

    void linePicturesAreDrawnAtThePixelRatio()
    {
        // At a ratio of 2 a 16-pixel button gets a picture of 32 pixels
        // drawn from the file, not 16 pixels blown up.
        const QIcon icon = paletteIcon(QStringLiteral(":/icons/close.svg"));
        const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0);
        // 16 logical pixels at a ratio of 2 make 32 real ones. The pixmap also has to carry the
        // ratio, or it would be laid out at twice the intended size.
        QCOMPARE(sharp.size(), QSize(32, 32));
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        // This is the picture the sharp one must differ from: drawn at 16 pixels and then enlarged
        // to 32.
        const QImage blownUp = icon.pixmap(QSize(16, 16), 1.0).toImage().scaled(32, 32);
        // Both sides are converted to one format, so that a difference can only come from the
        // pixels.
        QVERIFY(sharp.toImage().convertToFormat(QImage::Format_ARGB32)
                != blownUp.convertToFormat(QImage::Format_ARGB32));
        // Any size asked for is filled: the status pictures are stretched
        // into boxes of another shape than their files.
        const QImage idle = paletteIcon(QStringLiteral(":/pictures/idle.svg")).pixmap(QSize(24, 14), 2.0).toImage();
        // The request of 24 by 14 at a ratio of 2 gives 48 by 28.
        QCOMPARE(idle.size(), QSize(48, 28));
        // Column 24 is the middle of 48, and rows 1 and 26 are the second from the top and from
        // the bottom of 28. Paint in both shows that the picture reaches both edges.
        QVERIFY(idle.pixelColor(24, 1).alpha() > 0);
        QVERIFY(idle.pixelColor(24, 26).alpha() > 0);
    }

    void aDarkPaletteDarkensThePanels()
    {
        // The palette is set before the fixture exists, so the frame is built under it. Being
        // declared first it is also destroyed last, after the frame is gone.
        PaletteInForce dark(darkPalette());
        testsupport::AppFixture f;
        MainFrame *frame = f.loadFrame();
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QMdiArea *area = frame->mdiArea();
        // The workspace colour comes from the area's background brush, so no drawing is needed for
        // this check.
        const QColor workspace = area->background().color();
        QVERIFY2(workspace.lightness() < 80, qPrintable(workspace.name()));
        // The tip's panel is paper of the palette, its text the palette's.
        QVERIFY(f.context().settings().save(settings::startup::showTips, QStringLiteral("1")));
        f.subsystems().tips().showTipOfTheDay();
        TipWindow *tip = f.subsystems().tips().window();
        QVERIFY(tip);
        QVERIFY(QTest::qWaitForWindowExposed(tip));
        QWidget *panel = child<QWidget>(tip, "Picture1");
        QVERIFY(panel);
        // The point has two pixels between it and the left edge and two below it: in a panel 100
        // high it is at 2,97.
        const QColor paper = pixelAt(panel, QPoint(2, panel->height() - 3));
        QVERIFY2(paper.lightness() < 80, qPrintable(paper.name()));
        // The Go band's arrows are light on the dark bar.
        QToolBar *go = frame->tb2();
        // A toolbar makes the buttons for its actions itself, and widgetForAction() finds the one
        // made for the first action. The cast gives null if that widget is no tool button.
        auto *back = qobject_cast<QToolButton *>(go->widgetForAction(go->actions().first()));
        QVERIFY(back);
        // The arrow is measured from the button's icon and not from a grab of the bar, so the
        // bar's dark ground does not enter the mean.
        const QColor arrow = inkOf(back->icon().pixmap(QSize(24, 24), 1.0).toImage());
        QVERIFY2(arrow.lightness() > 180, qPrintable(arrow.name()));
        tip->close();
    }

    // Names ending in " field" or " list" are not object names: the test resolves them to the
    // inner parts of a combo box. The others are looked up as written.
    void theFramesControlsHaveNames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::newRow("address box") << "text1" << "Address" << int(QAccessible::ComboBox);
        QTest::newRow("its text field") << "text1 field" << "Address" << int(QAccessible::EditableText);
        QTest::newRow("its list") << "text1 list" << "Address" << int(QAccessible::List);
        QTest::newRow("business sites list") << "finance list" << "Business sites" << int(QAccessible::List);
        QTest::newRow("news sites list") << "sites list" << "News sites" << int(QAccessible::List);
        QTest::newRow("tool sites list") << "tools list" << "Tool sites" << int(QAccessible::List);
        QTest::newRow("Go toolbar") << "tb2" << "Go" << int(QAccessible::ToolBar);
        QTest::newRow("main toolbar") << "Tb" << "Main Toolbar" << int(QAccessible::ToolBar);
        QTest::newRow("lookup results") << "List1" << "Search results" << int(QAccessible::List);
        QTest::newRow("strip picture") << "pichookPicture" << "Pathlark" << int(QAccessible::Graphic);
        QTest::newRow("idle picture") << "Image2" << "Idle" << int(QAccessible::Graphic);
        QTest::newRow("busy picture") << "Image3" << "Loading" << int(QAccessible::Graphic);
        QTest::newRow("sites bar close") << "Image4" << "Hide the built-in site menus." << int(QAccessible::Button);
    }

    void theFramesControlsHaveNames()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(int, role);
        testsupport::AppFixture f;
        MainFrame *frame = f.loadFrame();
        QWidget *widget = nullptr;
        // The text field is reached through its combo box. For a list the last five characters, "
        // list", are cut off, so "finance list" looks up the box "finance" and takes its drop-down
        // view.
        if (control == QLatin1String("text1 field"))
            widget = frame->findChild<QComboBox *>(QStringLiteral("text1"))->lineEdit();
        else if (control.endsWith(QLatin1String(" list")))
            widget = frame->findChild<QComboBox *>(control.chopped(5))->view();
        else
            widget = frame->findChild<QWidget *>(control);
        QVERIFY2(widget, qPrintable(control));
        // The property is checked as well as the name reported by the interface, because an
        // interface can make up a name when none was set.
        QCOMPARE(widget->accessibleName(), name);
        QCOMPARE(nameOf(widget), name);
        QCOMPARE(int(roleOf(widget)), role);
    }

    // The engine's own document for a page says it has the focus whenever
    // nothing inside the page has it; the strip's says so only while the
    // strip has the keyboard.
    void theWelcomeStripIsFocusedOnlyWhileItHasTheKeyboard()
    {
        testsupport::AppFixture f;
        // Keyboard focus needs an active window. Without a tray to go to, the frame is in sight
        // after loadFrame(), which the wait below depends on.
        f.fakes.tray->available = false;
        MainFrame *frame = f.loadFrame();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QWebEngineView *strip = frame->web2();
        // A view is also not loading before its first load begins, so the address is checked along
        // with it.
        QTRY_VERIFY_WITH_TIMEOUT(!strip->page()->isLoading() && strip->url() == f.context().welcomePage(), 20000);
        // The view passes its focus on to an inner widget, and that widget is the one that stands
        // for the page's document.
        QWidget *surface = strip->focusProxy();
        QVERIFY(surface);
        QAccessibleInterface *document = QAccessible::queryAccessibleInterface(surface);
        QVERIFY(document);
        QCOMPARE(document->role(), QAccessible::WebDocument);
        QCOMPARE(document->text(QAccessible::Name), strip->title());
        // The document has to stay attached below the view, or a reader walking the tree from the
        // frame would not reach it.
        QCOMPARE(document->parent(), QAccessible::queryAccessibleInterface(strip));
        QVERIFY(!document->state().focused);
        strip->setFocus();
        // The engine may learn of a focus change some time after setFocus() returns, so the state
        // is polled here and after the move to the address box.
        QTRY_VERIFY(document->state().focused);
        frame->findChild<QComboBox *>(QStringLiteral("text1"))->setFocus();
        QTRY_VERIFY(!document->state().focused);
    }

    void theAddressCaptionLabelsTheBox()
    {
        testsupport::AppFixture f;
        MainFrame *frame = f.loadFrame();
        auto *box = frame->findChild<QComboBox *>(QStringLiteral("text1"));
        QVERIFY(box);
        // The caption stays what it is, and points at the box.
        QLabel *caption = nullptr;
        // The caption is found by its buddy and not by its text, so the text can be checked
        // separately afterwards.
        for (QLabel *label : frame->findChildren<QLabel *>())
            if (label->buddy() == box)
                caption = label;
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("Address:"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        // The box may report several labels; one of them being the caption is enough.
        bool labelled = false;
        for (const auto &[other, relation] : iface->relations(QAccessible::Label))
            labelled = labelled || other->object() == caption;
        QVERIFY(labelled);
    }

    void theSitesBarCloseIsAKeyboardButton()
    {
        testsupport::AppFixture f;
        MainFrame *frame = f.loadFrame();
        QToolButton *close = f.subsystems().sites().builtinSites().image4();
        // The focus policy is a set of flags, so the test looks for the Tab bit and allows others
        // beside it.
        QVERIFY(close->focusPolicy() & Qt::TabFocus);
        // Tab goes past it from the Tools list beside it.
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // frame has to be active before the focus is compared.
        frame->activateWindow();
        QComboBox *tools = f.subsystems().sites().builtinSites().list(sites::CatalogueList::Tools);
        // A hidden widget does not get the focus, so the list has to be in sight first.
        QTRY_VERIFY(tools->isVisible());
        tools->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), tools);
        // The key goes to the widget that has the focus, as a real key press would, and one Tab
        // has to lead straight to the close button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), close);
    }

    void likeControlsHaveNamesOfTheirOwn()
    {
        testsupport::AppFixture f;
        MainFrame *frame = f.loadFrame();
        // The twelve of Additional Sites, and the seven boxes of Startup Options.
        QStringList names;
        // Only line edits and check boxes are collected; labels and the inner parts of the frame
        // are passed over.
        for (QWidget *w : frame->findChild<QWidget *>(QStringLiteral("Frame2"))->findChildren<QWidget *>())
            if (qobject_cast<QLineEdit *>(w) || qobject_cast<QCheckBox *>(w))
                names.append(nameOf(w));
        QCOMPARE(names.size(), 12);
        // A set drops duplicates, so 12 names still being 12 in the set means that no two are
        // alike.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 12);
        // The title of the surrounding group would tell a listener nothing about which box it is,
        // so it must not serve as a name.
        QVERIFY(!names.contains(QStringLiteral("Additional Sites")));

        // The two callbacks do nothing, as the dialog is only looked at and never run.
        sites::StartupOptionsDialog options(f.context().settings(), f.context().cd1(), [] {},
                                            [](const sites::StartupEntry &) { return QString(); });
        QStringList checks;
        // Boxes with a text of their own are skipped, since the text names them. The seven without
        // one depend on the name given to them.
        for (QCheckBox *box : options.findChildren<QCheckBox *>())
            if (box->text().isEmpty())
                checks.append(nameOf(box));
        QCOMPARE(checks.size(), 7);
        QCOMPARE(QSet<QString>(checks.begin(), checks.end()).size(), 7);
        QVERIFY(checks.contains(QStringLiteral("Load Intranet Site at startup")));
        QVERIFY(!checks.contains(QStringLiteral("Auto-loading WWW pages")));
    }

    void dialogsPresentAsDialogs()
    {
        testsupport::AppFixture f;
        MainFrame *frame = f.loadFrame();
        QVERIFY(f.context().settings().save(settings::startup::showTips, QStringLiteral("1")));
        f.subsystems().tips().showTipOfTheDay();
        TipWindow *tip = f.subsystems().tips().window();
        QVERIFY(tip);
        // Role and name are read while the tip is still open; it is closed only after both checks.
        QCOMPARE(roleOf(tip), QAccessible::Dialog);
        QCOMPARE(nameOf(tip), QStringLiteral("Pathlark - Tip of the Day"));
        tip->close();

        db::RecordEditor editor(f.context(), db::StoreKind::Bookmarks, frame);
        QCOMPARE(roleOf(&editor), QAccessible::Dialog);
        QCOMPARE(nameOf(&editor), QStringLiteral("Edit Bookmark DB"));

        db::BookmarkImportDialog import(*frame, f.tempPath(QStringLiteral("bookmarks.mdb")),
                                        f.tempPath(QStringLiteral("home")));
        QCOMPARE(roleOf(&import), QAccessible::Dialog);
        QCOMPARE(nameOf(import.sourceList()), QStringLiteral("Bookmarks to import"));
        // The import dialog may already be at work once it is built. The test then runs the event
        // loop for up to 30 seconds until the work ends, so that the dialog is not destroyed in
        // the middle of it.
        if (import.isBusy()) {
            QSignalSpy finished(&import, &db::BookmarkImportDialog::workFinished);
            QVERIFY(finished.wait(30000));
        }
    }
};

PATHLARK_TEST(LooksTest)
#include "test_looks.moc"
