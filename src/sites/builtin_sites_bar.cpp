// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/builtin_sites_bar.h"

#include "shell/app_context.h"
#include "shell/frame_host.h"
#include "shell/palette_icon.h"
#include "shell/rebar.h"
#include "shell/settings_keys.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace sites {

namespace {

// The enumerators count from 0, so Finance, Sites and Tools land on 0, 1 and 2, the three slots of
// lists_.
std::size_t indexOf(CatalogueList list)
{
    return static_cast<std::size_t>(list);
}

} // namespace

BuiltinSitesBar::BuiltinSitesBar(FrameHost &frame) : QObject(frame.frameWindow()), frame_(frame)
{
    setObjectName(QStringLiteral("builtinSitesBar"));
    QFrame *bar = frame_.frame3();
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(7.5);
    for (CatalogueList l : AllCatalogueLists) {
        const CatalogueListInfo &info = catalogueListInfo(l);
        auto *combo = new QComboBox(bar);
        combo->setObjectName(QString::fromLatin1(info.objectName));
        combo->setToolTip(info.tooltip.toString());
        // The box itself a screen reader names by the site it shows; its
        // dropped-down list by what the list holds.
        combo->view()->setAccessibleName(QStringLiteral("%1 sites").arg(QLatin1String(info.windowSlot)));
        combo->setFont(small);
        combo->setMaxVisibleItems(20);
        // The lists share the bar equally, however long their names.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
        row->addWidget(combo, 1);
        lists_[indexOf(l)] = combo;
    }
    // activated, not currentIndexChanged: picking the entry already shown
    // opens it again.
    connect(lists_[indexOf(CatalogueList::Finance)], &QComboBox::activated, this, [this] { finance_Click(); });
    connect(lists_[indexOf(CatalogueList::Sites)], &QComboBox::activated, this, [this] { sites_Click(); });
    connect(lists_[indexOf(CatalogueList::Tools)], &QComboBox::activated, this, [this] { Tools_Click(); });

    // A button, not a picture: the keyboard reaches it (Tab, then Space or
    // Enter) and a screen reader names it.
    image4_ = new QToolButton(bar);
    image4_->setObjectName(QStringLiteral("Image4"));
    image4_->setFixedSize(16, 16);
    image4_->setAutoRaise(true);
    image4_->setIcon(paletteIcon(QStringLiteral(":/icons/close.svg")));
    image4_->setIconSize(QSize(12, 12));
    image4_->setToolTip(QStringLiteral("Hide the built-in site menus."));
    image4_->setAccessibleName(image4_->toolTip());
    image4_->setCursor(Qt::PointingHandCursor);
    image4_->setFocusPolicy(Qt::TabFocus);
    image4_->installEventFilter(this);
    connect(image4_, &QToolButton::clicked, this, [this] { Image4_Click(); });
    row->addWidget(image4_, 0, Qt::AlignVCenter);
}

QComboBox *BuiltinSitesBar::list(CatalogueList list) const
{
    return lists_[indexOf(list)];
}

// Appends without clearing, so a second call would show every name twice.
void BuiltinSitesBar::additems()
{
    for (CatalogueList l : AllCatalogueLists) {
        QComboBox *combo = list(l);
        QStringList names;
        for (const CatalogueRow &row : catalogueRows(l))
            names.append(row.name.toString());
        // The first row added to an empty box becomes current, but activated fires for user picks
        // only, so filling the lists opens no site.
        combo->addItems(names);
    }
}

void BuiltinSitesBar::finance_Click()
{
    choose(CatalogueList::Finance);
}

void BuiltinSitesBar::sites_Click()
{
    choose(CatalogueList::Sites);
}

void BuiltinSitesBar::Tools_Click()
{
    choose(CatalogueList::Tools);
}

void BuiltinSitesBar::choose(CatalogueList l)
{
    const QString slot = QString::fromLatin1(catalogueListInfo(l).windowSlot);
    const QString text = list(l)->currentText();
    // The catalogue's addresses are the program's own, never blank: Navigate takes them.
    if (const std::optional<QString> address = catalogueAddress(l, text))
        (void)frame_.slotWindow(slot)->web()->Navigate(*address);
    // Shown whether the name matched or not: the window is where the user
    // looks next either way.
    frame_.slotWindow(slot)->showWindow();
    frame_.slotWindow(slot)->maximize();
}

// A save of the choice that fails is told by the store's saveFailed; the bar
// is shown or hidden as asked all the same.
void BuiltinSitesBar::bis_Click()
{
    const RebarBand band = frame_.builtinSitesBand();
    if (!band.isVisible()) {
        band.setVisible(true);
        (void)frame_.context().settings().save(settings::startup::showBuiltins, QStringLiteral("1"));
    } else {
        band.setVisible(false);
        (void)frame_.context().settings().save(settings::startup::showBuiltins, QStringLiteral("0"));
    }
}

void BuiltinSitesBar::Image4_Click()
{
    frame_.builtinSitesBand().setVisible(false);
    (void)frame_.context().settings().save(settings::startup::showBuiltins, QStringLiteral("0"));
}

bool BuiltinSitesBar::eventFilter(QObject *watched, QEvent *event)
{
    // Space presses a tool button by itself; Enter does so for push buttons
    // only, and is the key people try first.
    if (watched == image4_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            image4_->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sites
