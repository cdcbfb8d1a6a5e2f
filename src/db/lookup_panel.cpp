// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/lookup_panel.h"

#include "shell/app_context.h"
#include "shell/frame_host.h"
#include "shell/rebar.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "db/add_to_database.h"
#include "db/result_tips.h"
#include "store/background_search.h"
#include "store/db_logging.h"
#include "store/page_stores.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractListModel>
#include <QVBoxLayout>

#include <limits>

namespace db {

namespace {

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The list's entries: texts that are only ever appended to or cleared. Each
// batch is one insertion, which the view takes without laying the entries
// before it out again.
class AddressModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return rows_.at(index.row());
    }

    void append(const QStringList &more)
    {
        if (more.isEmpty())
            return;
        const int first = int(rows_.size());
        beginInsertRows({}, first, first + int(more.size()) - 1);
        rows_.append(more);
        endInsertRows();
    }

    void clear()
    {
        beginResetModel();
        rows_.clear();
        endResetModel();
    }

private:
    QStringList rows_;
};

AddressList::AddressList(QWidget *parent)
    : QListView(parent),
      entries_(new AddressModel(this))
{
    setModel(entries_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    connect(this, &QListView::doubleClicked, this, &AddressList::entryChosen);
}

void AddressList::keyPressEvent(QKeyEvent *event)
{
    // The keys open the entry the keyboard is on, as a double-click opens
    // the one under the mouse.
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid() &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        emit entryChosen(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

int AddressList::count() const
{
    return entries_->rowCount();
}

QString AddressList::text(int row) const
{
    return entries_->index(row).data().toString();
}

QSize AddressList::sizeHint() const
{
    constexpr int RowsInSight = 4;
    const int row = fontMetrics().height() + 4;
    return {QListView::sizeHint().width(), RowsInSight * row + 2 * frameWidth()};
}

void AddressList::clear()
{
    entries_->clear();
}

void AddressList::addItems(const QStringList &addresses)
{
    entries_->append(addresses);
}

LookupPanel::LookupPanel(FrameHost &frame)
    : QObject(frame.frameWindow()),
      frame_(frame)
{
    setObjectName(QStringLiteral("LookupPanel"));
    QGroupBox *box = frame.frame1();

    qry_ = new QLineEdit(box);
    qry_->setObjectName(QStringLiteral("qry"));
    // The line edit's own limit would cut a longer text without a word; the
    // panel cuts it itself (limitSearchText) and says so.
    qry_->setMaxLength(std::numeric_limits<int>::max());
    image1_ = makeButton(box, "image1", QStringLiteral("Search URL"));
    command5_ = makeButton(box, "Command5", QStringLiteral("Search Text in Pages"));
    list1_ = new AddressList(box);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setAccessibleName(QStringLiteral("Search results"));
    tips_ = new ResultTips(list1_);
    searching_ = new BackgroundSearch(this);
    command1_ = makeButton(box, "Command1", QStringLiteral("Clear"));
    command2_ = makeButton(box, "Command2", QStringLiteral("Hide"));
    label1_ = new QLabel(
        QStringLiteral("Type part of page title / content and click on search. This will search the database."), box);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setWordWrap(true);
    command3_ = makeButton(
        box, "Command3",
        QStringLiteral("Select (CTRL-A) and Copy (CTRL-C)  text. Then click here to capture to the Text Database."));
    command3_->setToolTip(QStringLiteral("Click to capture the current URL and select text."));
    capturePage_ = makeButton(box, "CapturePage", QStringLiteral("Capture This Page"));
    capturePage_->setToolTip(QStringLiteral(
        "Store the text of the active page (or the text selected in it) in the Text Database, in one step."));

    // Search box with its two buttons on top, the list with Clear above Hide
    // to its right, the hint under the list, the clipboard's capture button
    // across, with Capture This Page at its end.
    auto *grid = new QGridLayout;
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(3);
    grid->addWidget(qry_, 0, 0);
    grid->addWidget(image1_, 0, 1);
    grid->addWidget(command5_, 0, 2);
    grid->addWidget(list1_, 1, 0, 1, 2);
    auto *side = new QVBoxLayout;
    side->addWidget(command1_);
    side->addWidget(command2_);
    side->addStretch(1);
    grid->addLayout(side, 1, 2);
    grid->addWidget(label1_, 2, 0, 1, 3);
    grid->addWidget(command3_, 3, 0, 1, 2);
    grid->addWidget(capturePage_, 3, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);
    delete box->layout();
    box->setLayout(grid);

    connect(qry_, &QLineEdit::textChanged, this, [this] { limitSearchText(); });
    connect(image1_, &QPushButton::clicked, this, [this] { image1_Click(); });
    connect(command5_, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(list1_, &AddressList::entryChosen, this, [this](const QModelIndex &entry) { List1_DblClick(entry); });
    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(command2_, &QPushButton::clicked, this, [this] { command2_Click(); });
    connect(command3_, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(capturePage_, &QPushButton::clicked, this, [this] { CapturePage_Click(); });
    connect(searching_, &BackgroundSearch::found, list1_, &AddressList::addItems);
    connect(searching_, &BackgroundSearch::restarted, this, [this] {
        list1_->clear();
        tips_->relisted();
    });
    connect(searching_, &BackgroundSearch::finished, this, [this](const db::Status &outcome) { searchEnded(outcome); });
}

void LookupPanel::limitSearchText()
{
    const QString text = qry_->text();
    if (text.size() <= kMaxSearchChars)
        return;
    // Never half of a surrogate pair at the cut.
    qsizetype keep = kMaxSearchChars;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    qry_->setText(text.left(keep));
    frame_.setStatusText(QStringLiteral("The search text was cut to its first %1 characters.").arg(keep));
}

void LookupPanel::search(bool pageTexts)
{
    dropResults();
    const db::StoreKind kind = pageTexts ? db::StoreKind::Captures : db::StoreKind::Bookmarks;
    const QString searchText = qry_->text();
    const db::Result<QString> store = pageStorePath(frame_.context(), kind);
    // The tips follow the list as it fills: an entry's tip depends only on
    // the entries before it, which are listed first.
    tips_->searched(store ? *store : QString(), kind, searchText);
    searchedKind_ = kind;
    if (!store) {
        searchEnded(store.status());
        return;
    }
    // The search text is bound to the statement as data, never part of it.
    searching_->start(*store, kind, searchText);
}

void LookupPanel::searchEnded(const db::Status &outcome)
{
    if (outcome.ok()) {
        const int found = list1_->count();
        frame_.setStatusText(found == 1 ? QStringLiteral("1 page found.") : QStringLiteral("%1 pages found.").arg(found));
        emit searchFinished();
        return;
    }
    // The message names the store whatever went wrong; the log keeps the reason.
    qCWarning(lcDb).noquote() << "The search failed:" << outcome.message();
    platform::MessageRequest request;
    request.text = searchedKind_ == db::StoreKind::Captures ? QStringLiteral("There was an error accessing the database. Make sure the file "
                                              "'WEBCAPT.MDB' exists in the Pathlark directory.")
                             : QStringLiteral("There was an error accessing the database. Make sure the file "
                                              "'URL.MDB' exists in the Pathlark directory.");
    frame_.context().services().messages->show(frame_.frameWindow(), request);
    emit searchFinished();
}

bool LookupPanel::isSearching() const
{
    return searching_->isRunning();
}

void LookupPanel::dropResults()
{
    searching_->cancel();
    list1_->clear();
}

void LookupPanel::image1_Click()
{
    search(false);
}

void LookupPanel::Command5_Click()
{
    search(true);
}

void LookupPanel::List1_DblClick(const QModelIndex &entry)
{
    if (!entry.isValid())
        return;
    BrowserWindow *window = frame_.activeBrowserWindow();
    // An empty stored address is no address: the window stays where it is.
    if (window && window->web())
        (void)window->web()->Navigate(entry.data().toString());
}

void LookupPanel::Command1_Click()
{
    qry_->clear();
    dropResults();
}

void LookupPanel::command2_Click()
{
    dropResults();
    frame_.lookupBand().setVisible(false);
}

void LookupPanel::Command3_Click()
{
    db::Command3_Click(frame_);
}

void LookupPanel::CapturePage_Click()
{
    db::CapturePage_Click(frame_);
}

void LookupPanel::showPanel()
{
    // While the user types the first search text, the searches' thread
    // opens both stores, so that the first search is as quick as the next.
    for (const db::StoreKind kind : {db::StoreKind::Bookmarks, db::StoreKind::Captures}) {
        if (const db::Result<QString> store = pageStorePath(frame_.context(), kind))
            BackgroundSearch::prepare(*store, kind);
    }
    frame_.lookupBand().setVisible(true);
    qry_->setFocus(Qt::OtherFocusReason);
}

} // namespace db
