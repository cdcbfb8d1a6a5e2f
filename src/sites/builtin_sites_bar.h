// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in sites bar Frame3: the catalogue's three lists side by side and
// the close button Image4 that hides the bar. Picking a name sends the list's
// category window to that site and brings the window forward, maximized.
#include "sites/site_catalogue.h"

#include <QObject>

class FrameHost;
class QComboBox;
class QToolButton;

namespace sites {

class BuiltinSitesBar : public QObject {
    Q_OBJECT
public:
    explicit BuiltinSitesBar(FrameHost &frame);

    QComboBox *list(CatalogueList list) const;
    QToolButton *image4() const { return image4_; }

    // Appends the catalogue's rows to the three lists.
    void additems();
    void finance_Click();
    void sites_Click();
    void Tools_Click();
    void bis_Click();
    void Image4_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(CatalogueList list);

    FrameHost &frame_;
    QComboBox *lists_[3] = {};
    QToolButton *image4_ = nullptr;
};

} // namespace sites
