// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outcome of an operation whose caller decides what a failure means:
// success, or a failure with a message a person can read. The program's own
// code throws nothing; every caller checks what it gets back.
#include <QString>

#include <optional>
#include <utility>

namespace platform {

class [[nodiscard]] Status {
public:
    Status() = default;
    static Status success() { return Status(); }
    static Status failure(QString message)
    {
        Status s;
        s.ok_ = false;
        s.message_ = message.isEmpty() ? QStringLiteral("Unknown error.") : std::move(message);
        return s;
    }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // Empty on success.
    const QString &message() const { return message_; }

private:
    bool ok_ = true;
    QString message_;
};

// A value or a failure.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failure) : status_(std::move(failure))
    {
        if (status_.ok())
            status_ = Status::failure(QString());
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Status &status() const { return status_; }
    const QString &message() const { return status_.message(); }

    T &value() { return *value_; }
    const T &value() const { return *value_; }
    T &operator*() { return *value_; }
    const T &operator*() const { return *value_; }
    T *operator->() { return &*value_; }
    const T *operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    Status status_;
};

} // namespace platform
