// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/bookmark_transfer_dialog.h"

#include "shell/app_context.h"
#include "shell/frame_host.h"
#include "db/add_to_database.h"
#include "store/db_logging.h"
#include "platform/guarded.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace db {

namespace {

// The box is placed over the given parent rather than always over the frame, so a message raised
// from the import dialog belongs to that dialog. The buttons stay at the request's own default.
void tell(FrameHost &frame, QWidget *parent, const QString &text, platform::MessageIcon icon)
{
    platform::MessageRequest request;
    request.text = text;
    request.icon = icon;
    frame.context().services().messages->show(parent, request);
}

// Formats a count with the user's own digit grouping: 12345 reads "12,345" under an English
// locale.
QString number(int n)
{
    return QLocale::system().toString(n);
}

} // namespace

// Builds the sentence from the counts that are not zero; the added count is told even when it is
// 0. With added 1, alreadyStored 3 and tooLong 2 the text is "1 bookmark was added. Skipped: 3
// already in the store, 2 too long for the store."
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
    // Singular and plural are separate sentences because the verb and "folder above it" change
    // too. A count of 0 adds nothing.
    if (counts.flattenedFolders == 1)
        text += QStringLiteral(" 1 folder nested deeper than %1 levels was merged into the folder above it.")
                    .arg(db::kMaxFolderDepth);
    else if (counts.flattenedFolders > 1)
        text += QStringLiteral(" %1 folders nested deeper than %2 levels were merged into the folders above them.")
                    .arg(QLocale::system().toString(qlonglong(counts.flattenedFolders)))
                    .arg(db::kMaxFolderDepth);
    return text;
}

// --- Jobs on worker threads -------------------------------------------------

WorkerJobs::~WorkerJobs()
{
    // Destroying a QThread that still runs ends the program, so the threads are joined here. The
    // dialogs below have already done so in their own destructors, after raising their stop flags,
    // and this call then finds an empty list.
    waitForAll();
}

// Runs work on a new thread and done on the owner's. done also runs when work was cut short by an
// exception, so callers prepare a result that reads as a failure until work replaces it.
void WorkerJobs::start(std::function<void()> work, std::function<void()> done)
{
    // Reading and writing allocate as much as the files hold, and nothing
    // may leave the worker's thread function.
    QThread *thread =
        QThread::create([work = std::move(work)] { guarded(lcDb, "reading or writing bookmarks", work); });
    // The list is touched on the owner's thread alone, here and in the handler below, so it needs
    // no lock.
    threads_.push_back(thread);
    // With owner_ as the context object, a signal emitted from the worker is queued to the owner's
    // thread. That is why done may touch widgets.
    QObject::connect(thread, &QThread::finished, owner_, [this, thread, done = std::move(done)] {
        // The order matters. The thread leaves the list first, so running() no longer counts it
        // inside done; idle is checked last, because done may start further jobs. When the search
        // finds three sources, its done starts three readings, and idle waits for the last of
        // them.
        threads_.erase(std::find(threads_.begin(), threads_.end(), thread));
        thread->deleteLater();
        done();
        if (threads_.empty() && idle)
            idle();
    });
    thread->start();
}

// Blocks the calling thread until each job has ended, so callers raise their stop flags first.
// Neither done nor idle runs for these jobs: it is called from destructors, and the owner's queued
// events go with the owner.
void WorkerJobs::waitForAll()
{
    for (QThread *thread : threads_) {
        thread->wait();
        delete thread;
    }
    threads_.clear();
}

// --- Import -----------------------------------------------------------------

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
      progress_(new QProgressBar(this)),
      stopReading_(std::make_shared<std::atomic<bool>>(false)),
      jobs_(this)
{
    setObjectName(QStringLiteral("BookmarkImport"));
    setWindowTitle(QStringLiteral("Import Bookmarks"));
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("&Tick the bookmarks to bring into your bookmark database:"), this);
    hint->setBuddy(sources_);
    // A list takes no name from the label that points at it.
    sources_->setAccessibleName(QStringLiteral("Bookmarks to import"));
    layout->addWidget(hint);
    // A source that could not be read says why in full, on as many lines
    // as that takes.
    sources_->setWordWrap(true);
    // Without sideways scrolling the text has to wrap at the width of the list.
    sources_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    connect(import_, &QPushButton::clicked, this, &BookmarkImportDialog::startImport);
    connect(close_, &QPushButton::clicked, this, &BookmarkImportDialog::reject);
    connect(sources_, &QListWidget::itemChanged, this, [this] { updateButtons(); });
    // Runs after the done of the last job, so finishImport has already shown its outcome. The base
    // class's reject is called because the dialog's own would go through the cancelling steps
    // again.
    jobs_.idle = [this] {
        emit workFinished();
        if (closeWhenDone_)
            QDialog::reject();
    };

    result_->setText(QStringLiteral("Looking for the bookmarks of the browsers on this computer..."));
    // The worker fills this list and the dialog reads it only after the thread has ended, so the
    // two never use it at the same time. Shared ownership keeps it alive for whichever side lets
    // go last.
    auto found = std::make_shared<std::vector<db::BookmarkSource>>();
    jobs_.start([found, home] { *found = db::findBookmarkSources(home); }, [this, found] { listSources(*found); });
    updateButtons();
    sources_->setFocus();
}

// Both flags are raised before the wait, otherwise closing would last as long as the slowest job.
// The wait itself is needed because an import's progress callback uses this dialog from the
// worker.
BookmarkImportDialog::~BookmarkImportDialog()
{
    stopReading_->store(true);
    cancelImport_ = true;
    jobs_.waitForAll();
}

// The outcome has three states: an empty optional when the reading was cut short by an exception,
// a failed result with its message, or the list. Callers test the optional first and then the
// result inside it.
void BookmarkImportDialog::read(const db::BookmarkSource &source, std::function<void(Outcome)> done)
{
    auto outcome = std::make_shared<std::optional<db::Result<db::BookmarkList>>>();
    // The worker gets its own share of the flag, so a reading never reaches into the dialog.
    const std::shared_ptr<std::atomic<bool>> stop = stopReading_;
    jobs_.start([outcome, source, stop] { outcome->emplace(db::readBookmarkSource(source, [stop] { return stop->load(); })); },
                [outcome, done = std::move(done)] { done(outcome); });
}

void BookmarkImportDialog::listSources(const std::vector<db::BookmarkSource> &found)
{
    result_->setText(found.empty() ? QStringLiteral("No browser's bookmarks were found on this computer. "
                                                    "Add a bookmark file that a browser exported.")
                                   : QString());
    // Every source listed at once, and each read by itself.
    for (const db::BookmarkSource &source : found) {
        // A row's number is also its index in entries_. The entry and the list item are added
        // together, and rows are neither removed nor sorted, so the number the callback keeps
        // stays right.
        const int row = int(entries_.size());
        entries_.push_back(Source{source, true, nullptr, QString()});
        new QListWidgetItem(sources_);
        showSource(row);
        read(source, [this, row](const Outcome &outcome) {
            // Looked up again by number: entries_ may have grown since the reading began, and a
            // reference taken then could point into storage the vector has given up.
            Source &entry = entries_[std::size_t(row)];
            entry.reading = false;
            if (*outcome && **outcome)
                entry.bookmarks = std::make_shared<const db::BookmarkList>(std::move((*outcome)->value()));
            else
                entry.problem = *outcome ? (*outcome)->message()
                                         : QStringLiteral("The bookmarks in '%1' could not be read.")
                                               .arg(QDir::toNativeSeparators(entry.source.path));
            showSource(row);
        });
    }
    // A highlighted row lets Import work with nothing ticked, see startImport. A row that is
    // already current, such as that of an added file, is kept.
    if (!sources_->currentItem() && sources_->count() > 0)
        sources_->setCurrentRow(0);
}

// Redraws one row from its entry, which is in one of three states: read, still reading, or failed
// with a problem.
void BookmarkImportDialog::showSource(int row)
{
    const Source &entry = entries_[std::size_t(row)];
    QListWidgetItem *item = sources_->item(row);
    // Each setter below would emit itemChanged and run updateButtons on a half-updated row. With
    // the signals held back it runs once, at the end.
    const QSignalBlocker quiet(sources_);
    if (entry.bookmarks) {
        const qsizetype count = entry.bookmarks->size();
        // Both values go into one arg call, so a percent sign followed by a digit in the label is
        // not taken for a placeholder.
        item->setText(QStringLiteral("%1: %2").arg(entry.source.label(),
                                                   count == 1 ? QStringLiteral("1 bookmark")
                                                              : QStringLiteral("%1 bookmarks")
                                                                    .arg(QLocale::system().toString(qlonglong(count)))));
        // The user-checkable flag also marks a row as read: updateButtons and startImport go by
        // it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A list item shows a check box only once it has been given a check state, so rows still
        // reading or failed show none.
        item->setCheckState(Qt::Unchecked);
        item->setToolTip(QDir::toNativeSeparators(entry.source.path));
    } else if (entry.reading) {
        item->setText(QStringLiteral("%1: reading...").arg(entry.source.label()));
        // A new item is user-checkable by default. Setting the flags without that one keeps Import
        // disabled until some source has really been read.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setToolTip(QDir::toNativeSeparators(entry.source.path));
    } else {
        // Listed, so the user learns why a browser's bookmarks are missing.
        item->setText(QStringLiteral("%1: %2").arg(entry.source.label(), entry.problem));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setToolTip(entry.problem);
    }
    updateButtons();
}

void BookmarkImportDialog::addFile()
{
    // Nothing comes back when the user leaves the file picker without choosing, and the dialog
    // then stays as it was.
    const std::optional<QString> chosen = frame_.context().services().files->openFile(this, QDir::homePath());
    if (!chosen)
        return;
    const db::BookmarkSource source{db::BookmarkFormat::Html, QString(), QString(), *chosen};
    result_->setText(QStringLiteral("Reading '%1'...").arg(QDir::toNativeSeparators(*chosen)));
    // Keeps the Add button disabled until this reading ends, so one added file is read at a time.
    // Import stays available for the sources already listed.
    addingFile_ = true;
    updateButtons();
    // Unlike a browser's source, an added file gets a row only once it has been read; a failure is
    // told in the label and a message box instead.
    read(source, [this, source](const Outcome &outcome) {
        addingFile_ = false;
        if (!*outcome || !**outcome) {
            const QString why = *outcome ? (*outcome)->message()
                                         : QStringLiteral("The bookmarks in '%1' could not be read.")
                                               .arg(QDir::toNativeSeparators(source.path));
            result_->setText(why);
            // Once Close has raised the stop flag, a reading that ends without a list brings up no
            // message box.
            if (!stopReading_->load())
                tell(frame_, this, why, platform::MessageIcon::Exclamation);
            updateButtons();
            return;
        }
        result_->clear();
        const int row = int(entries_.size());
        // The entry is created already read, so showSource makes the row checkable straight away.
        entries_.push_back(Source{source, false,
                                  std::make_shared<const db::BookmarkList>(std::move((*outcome)->value())), QString()});
        new QListWidgetItem(sources_);
        showSource(row);
        // The user picked this file, so it starts ticked. This has to follow showSource, which
        // leaves the row unticked.
        sources_->item(row)->setCheckState(Qt::Checked);
        sources_->setCurrentRow(row);
    });
}

void BookmarkImportDialog::startImport()
{
    // Shared pointers keep the lists alive for the worker for as long as the import runs.
    std::vector<std::shared_ptr<const db::BookmarkList>> chosen;
    for (int i = 0; i < sources_->count(); ++i) {
        if (sources_->item(i)->checkState() == Qt::Checked && entries_[std::size_t(i)].bookmarks)
            chosen.push_back(entries_[std::size_t(i)].bookmarks);
    }
    // Only a row that has been read is checkable, so the second call finds at least this one list
    // and does not come back here.
    if (chosen.empty() && sources_->currentItem() && (sources_->currentItem()->flags() & Qt::ItemIsUserCheckable)) {
        // Nothing ticked: the highlighted source is the one meant.
        sources_->currentItem()->setCheckState(Qt::Checked);
        return startImport();
    }
    if (chosen.empty()) {
        result_->setText(QStringLiteral("Tick at least one source of bookmarks to import."));
        return;
    }
    qsizetype total = 0;
    for (const auto &list : chosen)
        total += list->size();
    importing_ = true;
    // An earlier import may have left the flag raised, and this one would then stop at its first
    // progress report.
    cancelImport_ = false;
    // The bar counts in int, so a larger total is capped at the largest int. A total of 0 gives
    // the range 0 to 0, which Qt draws as a busy bar.
    progress_->setRange(0, int(std::min<qsizetype>(total, std::numeric_limits<int>::max())));
    progress_->setValue(0);
    progress_->setVisible(true);
    result_->setText(QStringLiteral("Importing..."));
    db::ImportOptions options;
    options.folderPrefix = folderPrefix_->isChecked();
    // Called on the worker. The report is queued to the dialog's thread, since widgets may be
    // touched only there, and the return value tells the import whether to go on: false once
    // cancelling was asked for.
    options.progress = [this](int done, int total) {
        QMetaObject::invokeMethod(this, [this, done, total] { reportProgress(done, total); }, Qt::QueuedConnection);
        return !cancelImport_.load();
    };
    // Starts as a failure, so an import cut short by an exception is not taken for a success.
    auto outcome = std::make_shared<db::Result<db::ImportCounts>>(db::Status::failure(QString()));
    const QString store = storePath_;
    // The lists are shared, not copied: the worker reads the ones the
    // dialog keeps.
    jobs_.start(
        [chosen, options, outcome, store] {
            // The import takes plain pointers; the captured chosen owns the lists behind them
            // until the job is over.
            std::vector<const db::BookmarkList *> lists;
            for (const auto &list : chosen)
                lists.push_back(list.get());
            *outcome = db::importBookmarks(store, lists, options);
        },
        [this, outcome] { finishImport(*outcome); });
    updateButtons();
}

void BookmarkImportDialog::reportProgress(int done, int total)
{
    // A report handled when no import is running is dropped, so it cannot replace the summary in
    // the status bar.
    if (!importing_)
        return;
    progress_->setValue(done);
    frame_.setStatusText(QStringLiteral("Importing bookmarks: %1 of %2...").arg(number(done), number(total)));
}

void BookmarkImportDialog::finishImport(const db::Result<db::ImportCounts> &outcome)
{
    // Must come before updateButtons, which reads it to enable the controls and turn Cancel back
    // into Close.
    importing_ = false;
    progress_->setVisible(false);
    updateButtons();
    if (outcome) {
        const QString summary = importSummary(*outcome);
        result_->setText(summary);
        frame_.setStatusText(summary);
        // After a success the ticks are cleared; after a failure they stay for another try. Only
        // ticked rows are touched, because setting a check state on a failed row would give it a
        // check box.
        for (int i = 0; i < sources_->count(); ++i) {
            if (sources_->item(i)->checkState() == Qt::Checked)
                sources_->item(i)->setCheckState(Qt::Unchecked);
        }
        return;
    }
    result_->setText(outcome.message());
    frame_.setStatusText(outcome.message());
    // A cancelled import is told in the label and status bar only, as the user asked for it. No
    // box is shown either when the dialog is about to close, since it would hold up the closing.
    if (outcome.message() != QLatin1String(db::kImportCancelled) && !closeWhenDone_)
        tell(frame_, this, outcome.message(), platform::MessageIcon::Exclamation);
}

// Works out every control from the current flags and rows instead of switching single ones, so it
// can be called after any change, in any order.
void BookmarkImportDialog::updateButtons()
{
    bool anyReadable = false;
    for (int i = 0; i < sources_->count(); ++i)
        anyReadable = anyReadable || (sources_->item(i)->flags() & Qt::ItemIsUserCheckable);
    import_->setEnabled(!importing_ && anyReadable);
    addFile_->setEnabled(!importing_ && !addingFile_);
    sources_->setEnabled(!importing_);
    folderPrefix_->setEnabled(!importing_);
    close_->setText(importing_ ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
}

// Reached from the Close button, from Escape and from the window's own close button; during an
// import the first is treated differently from the others.
void BookmarkImportDialog::reject()
{
    // Readings stop within milliseconds and the dialog goes at once. An
    // import asked to stop is never left running: Cancel stops it, and a
    // close asked for meanwhile comes once the store is as it was.
    if (importing_) {
        cancelImport_ = true;
        // During an import this button reads Cancel: it stops the import and leaves the dialog
        // open. Escape or closing the window goes on below and closes the dialog as well.
        if (sender() == close_)
            return;
        closeWhenDone_ = true;
        // The delayed close is done by idle, which waits for every job, so readings still going
        // are stopped too.
        stopReading_->store(true);
        return;
    }
    stopReading_->store(true);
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
    // The dialog lives on the stack, so its destructor has joined every worker before this
    // function returns.
    BookmarkImportDialog dialog(frame, *store, QDir::homePath());
    dialog.exec();
}

// --- Export -----------------------------------------------------------------

BookmarkExportDialog::BookmarkExportDialog(FrameHost &frame, QString storePath, QString target)
    : QDialog(frame.frameWindow()),
      frame_(frame),
      storePath_(std::move(storePath)),
      target_(std::move(target)),
      label_(new QLabel(this)),
      progress_(new QProgressBar(this)),
      cancel_(new QPushButton(QStringLiteral("&Cancel"), this)),
      outcome_(std::make_shared<db::Result<int>>(db::Status::failure(QString()))),
      jobs_(this)
{
    setObjectName(QStringLiteral("BookmarkExport"));
    setWindowTitle(QStringLiteral("Export Bookmarks"));
    auto *layout = new QVBoxLayout(this);
    label_->setText(QStringLiteral("Writing the bookmarks to '%1'...").arg(QDir::toNativeSeparators(target_)));
    label_->setWordWrap(true);
    layout->addWidget(label_);
    // A range of 0 to 0 shows a busy bar until the first report brings the total.
    progress_->setRange(0, 0);
    layout->addWidget(progress_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    resize(420, 120);
    connect(cancel_, &QPushButton::clicked, this, &BookmarkExportDialog::reject);
    // The window closes with accept however the job ended, cancelled or failed included. The
    // dialog's result code therefore says nothing about success; outcome() does.
    jobs_.idle = [this] { accept(); };
}

BookmarkExportDialog::~BookmarkExportDialog()
{
    // Raised before the wait so the export can stop early. The wait is needed because the progress
    // callback uses this dialog from the worker.
    cancelRequested_ = true;
    jobs_.waitForAll();
}

// The job starts before the event loop, yet its ending cannot be missed: it is queued to this
// thread and handled once QDialog::exec runs the loop.
int BookmarkExportDialog::exec()
{
    db::ExportOptions options;
    options.progress = [this](int done, int total) {
        QMetaObject::invokeMethod(this, [this, done, total] { reportProgress(done, total); }, Qt::QueuedConnection);
        return !cancelRequested_.load();
    };
    const std::shared_ptr<db::Result<int>> outcome = outcome_;
    const QString store = storePath_;
    const QString target = target_;
    // Nothing is left for done to do, as idle closes the window and the caller reads the outcome.
    jobs_.start([outcome, store, target, options] { *outcome = db::exportBookmarks(store, target, options); },
                [] {});
    return QDialog::exec();
}

void BookmarkExportDialog::reportProgress(int done, int total)
{
    progress_->setRange(0, total);
    progress_->setValue(done);
    frame_.setStatusText(QStringLiteral("Exporting bookmarks: %1 of %2...").arg(number(done), number(total)));
}

// While the job runs this only asks it to stop and disables the button. The window stays until the
// worker has ended, and idle then closes it.
void BookmarkExportDialog::reject()
{
    cancelRequested_ = true;
    cancel_->setEnabled(false);
    if (!jobs_.running())
        QDialog::reject();
}

void exportBookmarks_Click(FrameHost &frame)
{
    const db::Result<QString> store = pageStorePath(frame.context(), db::StoreKind::Bookmarks);
    if (!store) {
        tell(frame, frame.frameWindow(), QStringLiteral("The bookmarks cannot be exported: %1").arg(store.message()),
             platform::MessageIcon::Exclamation);
        return;
    }
    // Asked only after the store was located, so the user does not choose a file name for an
    // export that cannot start.
    const std::optional<QString> target = frame.context().services().files->saveFile(
        frame.frameWindow(), QStringLiteral("Export Bookmarks"),
        QDir(QDir::homePath()).filePath(QStringLiteral("bookmarks.html")));
    if (!target)
        return;
    BookmarkExportDialog dialog(frame, *store, *target);
    dialog.exec();
    // A reference into the dialog, valid because the dialog lives to the end of this function.
    const db::Result<int> &written = dialog.outcome();
    if (!written) {
        frame.setStatusText(written.message());
        // A cancelled export is told in the status bar alone; any other failure also gets a
        // message box.
        if (written.message() != QLatin1String(db::kExportCancelled))
            tell(frame, frame.frameWindow(), written.message(), platform::MessageIcon::Exclamation);
        return;
    }
    const QString shown = QDir::toNativeSeparators(*target);
    // Count and path are filled in by one arg call, so a path that contains "%1" is shown as it
    // is.
    const QString done = *written == 1 ? QStringLiteral("1 bookmark was exported to '%1'.").arg(shown)
                                       : QStringLiteral("%1 bookmarks were exported to '%2'.").arg(number(*written), shown);
    frame.setStatusText(done);
    tell(frame, frame.frameWindow(), done, platform::MessageIcon::None);
}

} // namespace db
