// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "&Import Bookmarks..." and "E&xport Bookmarks..." of the Database menu.
//
// The import dialog lists the browsers' bookmark files found for the user
// and any HTML bookmark file the user adds; the user ticks one or more and
// imports them. Each file is read on a worker thread of its own, and listed
// at once, with its count when its reading ends, or why it could not be read:
// a slow or hostile file holds up neither the dialog nor the others, and
// Close stops every reading at once. Writing the store runs on a worker too,
// with a connection of its own, so the frame keeps painting and the Cancel
// button keeps working through a long import; its progress shows in the
// status bar. The export writes the store out on a worker as well, with its
// progress and a Cancel button in a small dialog.
#include "store/bookmark_export.h"
#include "store/bookmark_import.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FrameHost;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QThread;

namespace db {

// Runs jobs on threads of their own for a window, each job's ending handed
// back on the window's thread. A window waits for its jobs as it goes.
class WorkerJobs {
public:
    explicit WorkerJobs(QObject *owner) : owner_(owner) {}
    ~WorkerJobs();
    // done runs on the owner's thread once work has ended; then, when no
    // job is left, idle.
    void start(std::function<void()> work, std::function<void()> done);
    void waitForAll();
    bool running() const { return !threads_.empty(); }
    std::function<void()> idle;

private:
    QObject *owner_;
    std::vector<QThread *> threads_;
};

class BookmarkImportDialog : public QDialog {
    Q_OBJECT
public:
    // Finds the sources under home and reads them at once (on workers).
    BookmarkImportDialog(FrameHost &frame, QString storePath, QString home);
    ~BookmarkImportDialog() override;

    QListWidget *sourceList() const { return sources_; }
    QCheckBox *folderPrefixBox() const { return folderPrefix_; }
    QPushButton *addFileButton() const { return addFile_; }
    QPushButton *importButton() const { return import_; }
    // "Cancel" while an import runs, "Close" otherwise.
    QPushButton *closeButton() const { return close_; }
    QLabel *resultLabel() const { return result_; }
    QProgressBar *progressBar() const { return progress_; }
    // Whether a file is still being looked for or read, or the store written.
    bool isBusy() const { return jobs_.running(); }

    void reject() override;

signals:
    // The last job running has ended: the sources are read, a file added,
    // or an import finished, failed or was cancelled.
    void workFinished();

private:
    struct Source {
        db::BookmarkSource source;
        bool reading = true;
        std::shared_ptr<const db::BookmarkList> bookmarks; // once read
        QString problem;                                   // why not, when it could not be
    };
    using Outcome = std::shared_ptr<std::optional<db::Result<db::BookmarkList>>>;

    // Reads the source on a worker; done sees the outcome.
    void read(const db::BookmarkSource &source, std::function<void(Outcome)> done);
    void listSources(const std::vector<db::BookmarkSource> &found);
    void showSource(int row);
    void addFile();
    void startImport();
    void finishImport(const db::Result<db::ImportCounts> &outcome);
    void updateButtons();
    void reportProgress(int done, int total);

    FrameHost &frame_;
    QString storePath_;
    std::vector<Source> entries_; // one per row of the list
    QListWidget *sources_;
    QCheckBox *folderPrefix_;
    QPushButton *addFile_;
    QPushButton *import_;
    QPushButton *close_;
    QLabel *result_;
    QProgressBar *progress_;
    // Asked by every reading; set once, by Close or the dialog's end.
    std::shared_ptr<std::atomic<bool>> stopReading_;
    std::atomic<bool> cancelImport_{false};
    bool addingFile_ = false;
    bool importing_ = false;
    bool closeWhenDone_ = false;
    WorkerJobs jobs_;
};

// The small window of a running export: its progress and a Cancel button.
// exec() writes the store at storePath to target and returns when that has
// ended; outcome() says how.
class BookmarkExportDialog : public QDialog {
    Q_OBJECT
public:
    BookmarkExportDialog(FrameHost &frame, QString storePath, QString target);
    ~BookmarkExportDialog() override;

    int exec() override;
    const db::Result<int> &outcome() const { return *outcome_; }
    bool isBusy() const { return jobs_.running(); }
    QPushButton *cancelButton() const { return cancel_; }
    QProgressBar *progressBar() const { return progress_; }

    // Cancels the export; the dialog closes once the target is as it was.
    void reject() override;

private:
    void reportProgress(int done, int total);

    FrameHost &frame_;
    QString storePath_;
    QString target_;
    QLabel *label_;
    QProgressBar *progress_;
    QPushButton *cancel_;
    std::atomic<bool> cancelRequested_{false};
    std::shared_ptr<db::Result<int>> outcome_;
    WorkerJobs jobs_;
};

// The sentence that tells what an import did.
QString importSummary(const db::ImportCounts &counts);

// Opens the import dialog for the frame's bookmark store (modal).
void importBookmarks_Click(FrameHost &frame);
// Asks where to save, writes the whole bookmark store there (on a worker,
// with its progress shown) and says so.
void exportBookmarks_Click(FrameHost &frame);

} // namespace db
