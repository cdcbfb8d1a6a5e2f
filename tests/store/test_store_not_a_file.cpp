// SPDX-License-Identifier: GPL-3.0-or-later
// A store's name that leads to no regular file: SQLite would block for good
// on a FIFO's open and read a device without end. Each is refused at once
// with the message an unopenable store gets, and nothing is made in its place.
#include "store/database.h"
#include "support/special_files.h"
#include "support/test_registry.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

class StoreNotAFileTest : public QObject {
    Q_OBJECT

private slots:
    void refusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "FIFO";
        QTest::newRow("link to /dev/zero") << "/dev/zero";
        QTest::newRow("link to /dev/null") << "/dev/null";
        QTest::newRow("socket") << "socket";
    }

    void refusedAtOnce()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("url.mdb"));
        QLocalServer socketServer;
        QVERIFY(testsupport::makeSpecialFile(kind, path, socketServer));

        db::Database database;
        const db::Status opened = database.open(path);
        QVERIFY(!opened);
        QCOMPARE(opened.message(),
                 QStringLiteral("Opening the database failed: the database '%1' could not be opened (not a regular "
                                "file).")
                     .arg(path));
        QVERIFY(!database.isOpen());
        QVERIFY(!QFileInfo(path).isFile());
    }
};

PATHLARK_TEST(StoreNotAFileTest)

#include "test_store_not_a_file.moc"
