// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/builtin_sites_bar.h"

#include "shell/app_context.h"
#include "shell/frame_host.h"
#include "shell/rebar.h"
#include "shell/settings_keys.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace sites {

namespace {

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

    image4_ = new QLabel(bar);
    image4_->setObjectName(QStringLiteral("Image4"));
    image4_->setFixedSize(16, 16);
    image4_->setPixmap(bar->style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, bar).pixmap(16, 16));
    image4_->setToolTip(QStringLiteral("Hide the built-in site menus."));
    image4_->setCursor(Qt::PointingHandCursor);
    image4_->installEventFilter(this);
    row->addWidget(image4_, 0, Qt::AlignVCenter);
}

QComboBox *BuiltinSitesBar::list(CatalogueList list) const
{
    return lists_[indexOf(list)];
}

void BuiltinSitesBar::additems()
{
    for (CatalogueList l : AllCatalogueLists) {
        QComboBox *combo = list(l);
        QStringList names;
        for (const CatalogueRow &row : catalogueRows(l))
            names.append(row.name.toString());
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
    if (watched == image4_ && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && image4_->rect().contains(mouse->position().toPoint())) {
            Image4_Click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sites
