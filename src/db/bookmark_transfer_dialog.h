#pragma once
// "&Import Bookmarks..." and "E&xport Bookmarks..." of the Database menu.
//
// The import dialog lists the browsers' bookmark files found for the user,
// each with its count, and any HTML bookmark file the user adds; the user
// ticks one or more and imports them. Reading the files and writing the
// store run on a worker thread with a connection of its own, so the frame
// keeps painting and the Cancel button keeps working through a long import;
// its progress shows in the status bar.
#include "store/bookmark_import.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class FrameHost;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QThread;


namespace db {
class BookmarkImportDialog : public QDialog {
    Q_OBJECT
public:
    // Finds the sources under home and reads them at once (on the worker).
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
    bool isBusy() const { return worker_ != nullptr; }

    void reject() override;

signals:
    // The worker's job is done: the sources are read, a file added, or an
    // import finished, failed or was cancelled.
    void workFinished();

private:
    struct Source {
        db::BookmarkSource source;
        db::Result<db::BookmarkList> bookmarks = db::Status::failure(QStringLiteral("Not read yet."));
    };

    void runOnWorker(std::function<void()> work, std::function<void()> done);
    void addSourceItem(const Source &source);
    void addFile();
    void startImport();
    void finishImport(const db::Result<db::ImportCounts> &outcome);
    void updateButtons();
    void reportProgress(int done, int total);

    FrameHost &frame_;
    QString storePath_;
    std::vector<std::shared_ptr<Source>> entries_;
    QListWidget *sources_;
    QCheckBox *folderPrefix_;
    QPushButton *addFile_;
    QPushButton *import_;
    QPushButton *close_;
    QLabel *result_;
    QProgressBar *progress_;
    QThread *worker_ = nullptr;
    std::atomic<bool> cancel_{false};
    bool importing_ = false;
    bool closeWhenDone_ = false;
};

// The sentence that tells what an import did.
QString importSummary(const db::ImportCounts &counts);

// Opens the import dialog for the frame's bookmark store (modal).
void importBookmarks_Click(FrameHost &frame);
// Asks where to save, writes the whole bookmark store there and says so.
void exportBookmarks_Click(FrameHost &frame);

} // namespace db
