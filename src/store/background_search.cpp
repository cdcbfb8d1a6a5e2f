// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/background_search.h"

#include "store/page_stores.h"
#include "store/search_index.h"
#include "store/split_scan.h"

#include <QMetaObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <new>

namespace db {

// What the searching thread and the object that started it share. The
// thread holds it until its search returns, which may be after the object is
// gone: it then reaches the object no more.
struct BackgroundSearch::Job : std::enable_shared_from_this<Job> {
    std::atomic<bool> stop{false};
    std::mutex receiverLock;
    // Cleared, under receiverLock, when the object gives the job up: a
    // delivery is posted while the lock is held, so none is posted to an
    // object being destroyed, and Qt drops the ones posted before with it.
    BackgroundSearch *receiver = nullptr;

    // Runs deliver on the receiver's thread, unless the job was given up by
    // then.
    void post(std::function<void(BackgroundSearch &)> deliver)
    {
        const std::lock_guard<std::mutex> hold(receiverLock);
        if (!receiver)
            return;
        QMetaObject::invokeMethod(
            receiver,
            [job = shared_from_this(), receiver = receiver, deliver = std::move(deliver)] {
                if (receiver->job_ == job)
                    deliver(*receiver);
            },
            Qt::QueuedConnection);
    }
};

BackgroundSearch::BackgroundSearch(QObject *parent)
    : QObject(parent)
{
    // Made when the panel is, well before the first search is asked for.
    static std::once_flag prepared;
    std::call_once(prepared, [] { startInBackground(prepareForSearches); });
}

BackgroundSearch::~BackgroundSearch()
{
    cancel();
}

void BackgroundSearch::cancel()
{
    if (!job_)
        return;
    {
        const std::lock_guard<std::mutex> hold(job_->receiverLock);
        job_->receiver = nullptr;
    }
    job_->stop = true;
    job_.reset();
}

void BackgroundSearch::prepare(const QString &storePath, StoreKind kind)
{
    startInBackground([storePath, kind] {
        try {
            (void)prepareStoreForSearches(storePath, kind);
        } catch (const std::bad_alloc &) {
            // The search will open it, or say why it cannot.
        }
    });
}

void BackgroundSearch::start(const QString &storePath, StoreKind kind, const QString &text)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->receiver = this;
    job_ = job;
    startInBackground([job, storePath, kind, text] {
        // Replaced before its turn came: the store is not even opened.
        if (job->stop)
            return;
        TextSink sink;
        sink.take = [&job](QStringList &&batch) {
            job->post([batch = std::move(batch)](BackgroundSearch &search) { emit search.found(batch); });
        };
        sink.restart = [&job] { job->post([](BackgroundSearch &search) { emit search.restarted(); }); };
        sink.stop = &job->stop;
        Status outcome = Status::failure(QStringLiteral("There was not enough memory to search."));
        try {
            outcome = searchStore(storePath, kind, text, sink);
        } catch (const std::bad_alloc &) {
            // outcome says so.
        }
        job->post([outcome](BackgroundSearch &search) {
            // The job is done: the next search may start without stopping it.
            search.job_.reset();
            emit search.finished(outcome);
        });
    });
}

} // namespace db
