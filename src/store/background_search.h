// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A search of a page store (searchStore, page_stores.h) run on a thread of
// its own, for a caller that must never wait for it: the user interface.
// What it finds comes back to the thread that started it, a batch at a time
// and in the order the search finds it, as signals. Starting another search,
// cancel() or destroying the object stops the running one soon after and
// drops whatever it still hands over; nothing from its thread touches this
// object after that.
#include "store/db_status.h"
#include "store/store_schema.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace db {

class BackgroundSearch : public QObject {
    Q_OBJECT
public:
    explicit BackgroundSearch(QObject *parent = nullptr);
    ~BackgroundSearch() override;

    // Searches the store of kind at storePath for text, after cancelling the
    // search still running.
    void start(const QString &storePath, StoreKind kind, const QString &text);
    // Stops the running search, if any: none of its signals comes after.
    void cancel();
    // Opens the store of kind at storePath on the searches' thread, as a
    // search would, so that the first search finds it open. Signals nothing;
    // a failure is left for the search to meet and report.
    static void prepare(const QString &storePath, StoreKind kind);
    bool isRunning() const { return job_ != nullptr; }

signals:
    // The next addresses found, after those of the earlier batches.
    void found(const QStringList &batch);
    // The addresses of the earlier batches no longer count: the store
    // changed while it was read, and the search starts over.
    void restarted();
    // The search ended; on a failure, the batches before it stay valid.
    void finished(const db::Status &outcome);

private:
    struct Job;
    std::shared_ptr<Job> job_;
};

} // namespace db
