// SPDX-License-Identifier: GPL-3.0-or-later
// pathlark_make_stores <directory>: makes the empty url.mdb and webcapt.mdb
// that are installed beside the program, with the program's own schema code.
// Existing stores are left alone.
#include "store/store_schema.h"

#include <QString>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pathlark_make_stores <directory>\n");
        return 2;
    }
    QStringList created;
    const db::Status status = db::createMissingStores(QString::fromLocal8Bit(argv[1]), &created);
    for (const QString &path : std::as_const(created))
        std::printf("created %s\n", path.toLocal8Bit().constData());
    if (!status) {
        std::fprintf(stderr, "%s\n", status.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
