#pragma once
// Outcome of one engine or store operation: success, or a failure with a message a
// person can read. Nothing in db/ throws; every caller checks what it gets back.
#include <QString>

#include <optional>
#include <utility>

namespace db {

class Status {
public:
    Status() = default;
    static Status success() { return Status(); }
    static Status failure(QString message)
    {
        Status s;
        s.m_ok = false;
        s.m_message = message.isEmpty() ? QStringLiteral("Unknown database error.") : std::move(message);
        return s;
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    // Empty on success.
    const QString &message() const { return m_message; }

private:
    bool m_ok = true;
    QString m_message;
};

// A value or a failure.
template <typename T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status failure) : m_status(std::move(failure))
    {
        if (m_status.ok())
            m_status = Status::failure(QString());
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const Status &status() const { return m_status; }
    const QString &message() const { return m_status.message(); }

    T &value() { return *m_value; }
    const T &value() const { return *m_value; }
    T &operator*() { return *m_value; }
    const T &operator*() const { return *m_value; }
    T *operator->() { return &*m_value; }
    const T *operator->() const { return &*m_value; }

private:
    std::optional<T> m_value;
    Status m_status;
};

} // namespace db
