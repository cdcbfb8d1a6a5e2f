// SPDX-License-Identifier: GPL-3.0-or-later
#include "bounded_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

FileProblem problemOfErrno(int error)
{
    return error == ENOENT || error == ENOTDIR ? FileProblem::Missing : FileProblem::Unreadable;
}

// Closes the descriptor on every way out of the reader.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

FileContents failed(FileProblem problem)
{
    return FileContents{QByteArray(), problem};
}

} // namespace

std::optional<FileProblem> regularFileProblem(const QString &path)
{
    if (path.isEmpty())
        return FileProblem::Missing;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return problemOfErrno(errno);
    if (!S_ISREG(info.st_mode))
        return FileProblem::NotRegular;
    return std::nullopt;
}

FileContents readRegularFile(const QString &path, qint64 maxBytes)
{
    if (const auto problem = regularFileProblem(path))
        return failed(*problem);
    // The name may lead somewhere else by now: without O_NONBLOCK a FIFO put
    // there since the check would hold this open() until a writer came.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return failed(problemOfErrno(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return failed(FileProblem::Unreadable);
    if (!S_ISREG(info.st_mode))
        return failed(FileProblem::NotRegular);
    if (info.st_size > maxBytes)
        return failed(FileProblem::TooLarge);

    // One byte more than the file holds: getting it means the file grew.
    const qint64 size = info.st_size;
    QByteArray bytes(size + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(FileProblem::Unreadable);
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got != size)
        return failed(FileProblem::Changed);
    bytes.truncate(size);
    return FileContents{bytes, std::nullopt};
}

} // namespace platform
