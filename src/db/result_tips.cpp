// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/result_tips.h"

#include "db/lookup_panel.h"
#include "store/db_logging.h"

#include <QHelpEvent>
#include <QToolTip>

namespace db {

namespace {

// The tips kept: a few screens' worth of entries looked at.
constexpr int kTipsKept = 32;

// A page's words as rich text: markup in them shown as typed, control
// characters as spaces.
QString asHtml(QStringView words)
{
    QString flat = words.toString();
    for (QChar &c : flat) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return flat.toHtmlEscaped();
}

const QString kEllipsis = QStringLiteral("\u2026");

} // namespace

ResultTips::ResultTips(AddressList *list)
    : QObject(list),
      list_(list)
{
    readers_.setMaxThreadCount(1);
    list->viewport()->installEventFilter(this);
}

void ResultTips::searched(const QString &storePath, StoreKind kind, const QString &searchText)
{
    storePath_ = storePath;
    kind_ = kind;
    searchText_ = searchText;
    relisted();
}

void ResultTips::relisted()
{
    ++search_;
    made_.clear();
    waitingRow_ = -1;
}

QString ResultTips::toolTipText(const PageTip &tip)
{
    QString text = QStringLiteral("<p>%1%2</p>")
                       .arg(tip.title.isEmpty() ? QStringLiteral("(No title)") : asHtml(tip.title),
                            tip.titleCut ? kEllipsis : QString());
    if (const std::optional<Snippet> &s = tip.snippet) {
        const QStringView words(s->text);
        text += QStringLiteral("<p>%1%2<b>%3</b>%4%5</p>")
                    .arg(s->cutBefore ? kEllipsis : QString(), asHtml(words.first(s->match.from)),
                         asHtml(words.sliced(s->match.from, s->match.length)),
                         asHtml(words.sliced(s->match.from + s->match.length)), s->cutAfter ? kEllipsis : QString());
    }
    return text;
}

bool ResultTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Leave) {
        waitingRow_ = -1;
        return false;
    }
    if (event->type() != QEvent::ToolTip || watched != list_->viewport())
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex entry = list_->indexAt(help->pos());
    if (!entry.isValid() || storePath_.isEmpty()) {
        waitingRow_ = -1;
        QToolTip::hideText();
        return true;
    }
    const int row = entry.row();
    for (const Made &m : std::as_const(made_)) {
        if (m.row == row) {
            show(row, m.text, help->globalPos());
            return true;
        }
    }
    waitingAt_ = help->globalPos();
    if (waitingRow_ != row) {
        waitingRow_ = row;
        read(row);
    }
    return true;
}

void ResultTips::read(int row)
{
    const QString url = list_->text(row);
    // The entry is the address's n-th in the list, as the row is among the
    // store's rows with that address that the search found.
    int occurrence = 0;
    for (int r = 0; r < row; ++r)
        occurrence += list_->text(r) == url ? 1 : 0;
    readers_.start([this, search = search_, row, url, occurrence, storePath = storePath_, kind = kind_,
                    searchText = searchText_] {
        const Result<std::optional<PageTip>> tip = readPageTip(storePath, kind, searchText, url, occurrence);
        QString text;
        if (!tip)
            qCWarning(lcDb).noquote() << "The tooltip of a search result could not be read:" << tip.status().message();
        else if (*tip)
            text = toolTipText(**tip);
        // A read that failed is tried again the next time the mouse rests there.
        const bool keep = tip.ok();
        // Queued to the list's thread; this object outlives the read (see readers_).
        QMetaObject::invokeMethod(
            this, [this, search, row, text, keep] { arrived(search, row, text, keep); }, Qt::QueuedConnection);
    });
}

void ResultTips::arrived(quint64 search, int row, const QString &text, bool keep)
{
    if (search != search_)
        return;
    if (keep) {
        if (made_.size() >= kTipsKept)
            made_.removeFirst();
        made_.append({row, text});
    }
    if (waitingRow_ == row) {
        waitingRow_ = -1;
        show(row, text, waitingAt_);
    }
}

void ResultTips::show(int row, const QString &text, const QPoint &globalPos)
{
    // An empty text hides the tip: the row is gone from the store.
    const QRect entry = list_->visualRect(list_->model()->index(row, 0));
    QToolTip::showText(globalPos, text, list_->viewport(), entry);
}

} // namespace db
