#include "db/bookmark_transfer_dialog.h"

#include "shell/app_context.h"
#include "shell/frame_host.h"
#include "db/add_to_database.h"
#include "db/bookmark_export.h"
#include "db/db_logging.h"
#include "platform/guarded.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace db {

namespace {

void tell(FrameHost &frame, QWidget *parent, const QString &text, platform::MessageIcon icon)
{
    platform::MessageRequest request;
    request.text = text;
    request.icon = icon;
    frame.context().services().messages->show(parent, request);
}

QString number(int n)
{
    return QLocale::system().toString(n);
}

} // namespace

QString importSummary(const db::ImportCounts &counts)
{
    QString text = counts.added == 1 ? QStringLiteral("1 bookmark was added.")
                                     : QStringLiteral("%1 bookmarks were added.").arg(number(counts.added));
    QStringList skipped;
    if (counts.alreadyStored)
        skipped << QStringLiteral("%1 already in the store").arg(number(counts.alreadyStored));
    if (counts.notWebOrFile)
        skipped << QStringLiteral("%1 not web or file addresses").arg(number(counts.notWebOrFile));
    if (counts.tooLong)
        skipped << QStringLiteral("%1 too long for the store").arg(number(counts.tooLong));
    if (!skipped.isEmpty())
        text += QStringLiteral(" Skipped: %1.").arg(skipped.join(QStringLiteral(", ")));
    return text;
}

BookmarkImportDialog::BookmarkImportDialog(FrameHost &frame, QString storePath, QString home)
    : QDialog(frame.frameWindow()),
      frame_(frame),
      storePath_(std::move(storePath)),
      sources_(new QListWidget(this)),
      folderPrefix_(new QCheckBox(QStringLiteral("Put &folder names before the titles"), this)),
      addFile_(new QPushButton(QStringLiteral("&Add Bookmark File..."), this)),
      import_(new QPushButton(QStringLiteral("&Import"), this)),
      close_(new QPushButton(QStringLiteral("&Close"), this)),
      result_(new QLabel(this)),
      progress_(new QProgressBar(this))
{
    setObjectName(QStringLiteral("BookmarkImport"));
    setWindowTitle(QStringLiteral("Import Bookmarks"));
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("Tick the bookmarks to bring into your bookmark database:"), this);
    hint->setBuddy(sources_);
    layout->addWidget(hint);
    layout->addWidget(sources_, 1);
    layout->addWidget(folderPrefix_);
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(result_);
    progress_->setVisible(false);
    layout->addWidget(progress_);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addFile_);
    buttons->addStretch(1);
    buttons->addWidget(import_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    resize(560, 360);

    import_->setDefault(true);
    connect(addFile_, &QPushButton::clicked, this, &BookmarkImportDialog::addFile);
    // Gathering the ticked sources copies as many bookmarks as their files hold.
    connect(import_, &QPushButton::clicked, this,
            [this] { guarded(lcDb, "gathering the bookmarks to import", [this] { startImport(); }); });
    connect(close_, &QPushButton::clicked, this, &BookmarkImportDialog::reject);
    connect(sources_, &QListWidget::itemChanged, this, [this] { updateButtons(); });

    result_->setText(QStringLiteral("Looking for the bookmarks of the browsers on this computer..."));
    auto found = std::make_shared<std::vector<std::shared_ptr<Source>>>();
    runOnWorker(
        [found, home] {
            for (const db::BookmarkSource &source : db::findBookmarkSources(home)) {
                auto entry = std::make_shared<Source>();
                entry->source = source;
                entry->bookmarks = db::readBookmarkSource(source);
                found->push_back(entry);
            }
        },
        [this, found] {
            for (const std::shared_ptr<Source> &entry : *found) {
                entries_.push_back(entry);
                addSourceItem(*entry);
            }
            result_->setText(entries_.empty()
                                 ? QStringLiteral("No browser's bookmarks were found on this computer. "
                                                  "Add a bookmark file that a browser exported.")
                                 : QString());
        });
    sources_->setFocus();
}

BookmarkImportDialog::~BookmarkImportDialog()
{
    if (worker_) {
        cancel_ = true;
        worker_->wait();
        delete worker_;
    }
}

void BookmarkImportDialog::runOnWorker(std::function<void()> work, std::function<void()> done)
{
    cancel_ = false;
    // Reading and importing allocate as much as the bookmark files hold, and
    // nothing may leave the worker's thread function.
    QThread *thread =
        QThread::create([work = std::move(work)] { guarded(lcDb, "reading or importing bookmarks", work); });
    worker_ = thread;
    connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
        worker_ = nullptr;
        thread->deleteLater();
        done();
        updateButtons();
        emit workFinished();
        if (closeWhenDone_)
            QDialog::reject();
    });
    updateButtons();
    thread->start();
}

void BookmarkImportDialog::addSourceItem(const Source &entry)
{
    auto *item = new QListWidgetItem(sources_);
    if (entry.bookmarks) {
        const int count = int(entry.bookmarks->size());
        item->setText(QStringLiteral("%1: %2").arg(entry.source.label(),
                                                   count == 1 ? QStringLiteral("1 bookmark")
                                                              : QStringLiteral("%1 bookmarks").arg(number(count))));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setToolTip(QDir::toNativeSeparators(entry.source.path));
    } else {
        // Listed, so the user learns why a browser's bookmarks are missing.
        item->setText(QStringLiteral("%1: %2").arg(entry.source.label(), entry.bookmarks.message()));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setToolTip(entry.bookmarks.message());
    }
    if (!sources_->currentItem())
        sources_->setCurrentItem(item);
}

void BookmarkImportDialog::addFile()
{
    const std::optional<QString> chosen = frame_.context().services().files->openFile(this, QDir::homePath());
    if (!chosen)
        return;
    auto entry = std::make_shared<Source>();
    entry->source = db::BookmarkSource{db::BookmarkFormat::Html, QString(), QString(), *chosen};
    result_->setText(QStringLiteral("Reading '%1'...").arg(QDir::toNativeSeparators(*chosen)));
    runOnWorker([entry] { entry->bookmarks = db::readBookmarkSource(entry->source); },
                [this, entry] {
                    if (!entry->bookmarks) {
                        result_->setText(entry->bookmarks.message());
                        tell(frame_, this, entry->bookmarks.message(), platform::MessageIcon::Exclamation);
                        return;
                    }
                    result_->clear();
                    entries_.push_back(entry);
                    addSourceItem(*entry);
                    QListWidgetItem *item = sources_->item(sources_->count() - 1);
                    item->setCheckState(Qt::Checked);
                    sources_->setCurrentItem(item);
                });
}

void BookmarkImportDialog::startImport()
{
    auto chosen = std::make_shared<db::BookmarkList>();
    for (int i = 0; i < sources_->count(); ++i) {
        if (sources_->item(i)->checkState() != Qt::Checked)
            continue;
        const db::BookmarkList &list = *entries_[std::size_t(i)]->bookmarks;
        chosen->insert(chosen->end(), list.begin(), list.end());
    }
    if (chosen->empty() && sources_->count() > 0 && sources_->currentItem()
        && (sources_->currentItem()->flags() & Qt::ItemIsUserCheckable)) {
        // Nothing ticked: the highlighted source is the one meant.
        sources_->currentItem()->setCheckState(Qt::Checked);
        return startImport();
    }
    if (chosen->empty()) {
        result_->setText(QStringLiteral("Tick at least one source of bookmarks to import."));
        return;
    }
    importing_ = true;
    progress_->setRange(0, int(chosen->size()));
    progress_->setValue(0);
    progress_->setVisible(true);
    result_->setText(QStringLiteral("Importing..."));
    db::ImportOptions options;
    options.folderPrefix = folderPrefix_->isChecked();
    options.progress = [this](int done, int total) {
        QMetaObject::invokeMethod(this, [this, done, total] { reportProgress(done, total); }, Qt::QueuedConnection);
        return !cancel_.load();
    };
    auto outcome = std::make_shared<db::Result<db::ImportCounts>>(db::Status::failure(QString()));
    const QString store = storePath_;
    runOnWorker([chosen, options, outcome, store] { *outcome = db::importBookmarks(store, *chosen, options); },
                [this, outcome] { finishImport(*outcome); });
}

void BookmarkImportDialog::reportProgress(int done, int total)
{
    if (!importing_)
        return;
    progress_->setValue(done);
    frame_.setStatusText(QStringLiteral("Importing bookmarks: %1 of %2...").arg(number(done), number(total)));
}

void BookmarkImportDialog::finishImport(const db::Result<db::ImportCounts> &outcome)
{
    importing_ = false;
    progress_->setVisible(false);
    if (outcome) {
        const QString summary = importSummary(*outcome);
        result_->setText(summary);
        frame_.setStatusText(summary);
        for (int i = 0; i < sources_->count(); ++i) {
            if (sources_->item(i)->checkState() == Qt::Checked)
                sources_->item(i)->setCheckState(Qt::Unchecked);
        }
        return;
    }
    result_->setText(outcome.message());
    frame_.setStatusText(outcome.message());
    if (outcome.message() != QLatin1String(db::kImportCancelled) && !closeWhenDone_)
        tell(frame_, this, outcome.message(), platform::MessageIcon::Exclamation);
}

void BookmarkImportDialog::updateButtons()
{
    const bool busy = isBusy();
    bool anyReadable = false;
    for (int i = 0; i < sources_->count(); ++i)
        anyReadable = anyReadable || (sources_->item(i)->flags() & Qt::ItemIsUserCheckable);
    import_->setEnabled(!busy && anyReadable);
    addFile_->setEnabled(!busy);
    sources_->setEnabled(!busy);
    folderPrefix_->setEnabled(!busy);
    close_->setText(importing_ ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
}

void BookmarkImportDialog::reject()
{
    // The worker is never left running: a close asked for during an import
    // cancels it and closes once the store is as it was.
    if (isBusy()) {
        cancel_ = true;
        if (!importing_ || sender() != close_)
            closeWhenDone_ = true;
        return;
    }
    QDialog::reject();
}

void importBookmarks_Click(FrameHost &frame)
{
    const db::Result<QString> store = pageStorePath(frame.context(), db::StoreKind::Bookmarks);
    if (!store) {
        tell(frame, frame.frameWindow(), QStringLiteral("The bookmarks cannot be imported: %1").arg(store.message()),
             platform::MessageIcon::Exclamation);
        return;
    }
    BookmarkImportDialog dialog(frame, *store, QDir::homePath());
    dialog.exec();
}

void exportBookmarks_Click(FrameHost &frame)
{
    const db::Result<QString> store = pageStorePath(frame.context(), db::StoreKind::Bookmarks);
    if (!store) {
        tell(frame, frame.frameWindow(), QStringLiteral("The bookmarks cannot be exported: %1").arg(store.message()),
             platform::MessageIcon::Exclamation);
        return;
    }
    const std::optional<QString> target = frame.context().services().files->saveFile(
        frame.frameWindow(), QStringLiteral("Export Bookmarks"),
        QDir(QDir::homePath()).filePath(QStringLiteral("bookmarks.html")));
    if (!target)
        return;
    platform::BusyPointer *busy = frame.context().services().busy.get();
    if (busy)
        busy->setBusy(true);
    const db::Result<int> written = db::exportBookmarks(*store, *target);
    if (busy)
        busy->setBusy(false);
    if (!written) {
        tell(frame, frame.frameWindow(), written.message(), platform::MessageIcon::Exclamation);
        return;
    }
    const QString shown = QDir::toNativeSeparators(*target);
    tell(frame, frame.frameWindow(),
         *written == 1 ? QStringLiteral("1 bookmark was exported to '%1'.").arg(shown)
                       : QStringLiteral("%1 bookmarks were exported to '%2'.").arg(number(*written), shown),
         platform::MessageIcon::None);
}

} // namespace db
