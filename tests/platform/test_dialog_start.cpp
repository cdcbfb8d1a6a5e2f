// SPDX-License-Identifier: GPL-3.0-or-later
// Where file dialogs open: a remembered folder while it exists, else home,
// never the process's working directory.
#include "platform/dialog_start.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks which path a file dialog starts with, given either remembered folders and a file name or
// the last file used. Rows are written with tokens in angle brackets, because the temporary
// folder's path differs between runs; resolve() splits off the token and place() turns it into a
// path. initTestCase() creates the folders and the file the rows rely on, and leaves "<gone>"
// absent.
class DialogStartTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp_;

    // "<dir>" and "<other>" are existing folders, "<gone>" a folder that is
    // not there, "<file>" a plain file, "<home>" the home folder.
    QString place(const QString &token) const
    {
        if (token == u"<dir>")
            return tmp_.filePath(QStringLiteral("kept files"));
        if (token == u"<other>")
            return tmp_.filePath(QStringLiteral("other"));
        if (token == u"<gone>")
            return tmp_.filePath(QStringLiteral("removed since"));
        if (token == u"<file>")
            return tmp_.filePath(QStringLiteral("plain.txt"));
        if (token == u"<home>")
            return QDir::homePath();
        return token;
    }

    QString resolve(const QString &pattern) const
    {
        // For "<dir>/report.txt" end is 4, so the token is "<dir>" and the rest is "/report.txt".
        // Text without a leading token, the empty string included, comes back unchanged.
        const qsizetype end = pattern.indexOf(u'>');
        if (!pattern.startsWith(u'<') || end < 0)
            return pattern;
        const QString rest = pattern.mid(end + 1);
        return place(pattern.left(end + 1)) + rest;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp_.isValid());
        QVERIFY(QDir().mkpath(place(QStringLiteral("<dir>"))));
        QVERIFY(QDir().mkpath(place(QStringLiteral("<other>"))));
        QFile file(place(QStringLiteral("<file>")));
        // Opening for writing is enough to create the file; it stays empty.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void firstExistingFolderElseHome_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing remembered") << QStringList{} << "" << "<home>";
        QTest::newRow("empty entry") << QStringList{""} << "" << "<home>";
        QTest::newRow("existing folder") << QStringList{"<dir>"} << "" << "<dir>";
        QTest::newRow("with a file name") << QStringList{"<dir>"} << "report.txt" << "<dir>/report.txt";
        QTest::newRow("first wins") << QStringList{"<dir>", "<other>"} << "a.zip" << "<dir>/a.zip";
        QTest::newRow("first is gone") << QStringList{"<gone>", "<other>"} << "a.zip" << "<other>/a.zip";
        QTest::newRow("last remembered empty") << QStringList{"", "<other>"} << "a.zip" << "<other>/a.zip";
        // With no folder left, the file name is still kept and moves to the home folder.
        QTest::newRow("all gone") << QStringList{"<gone>", ""} << "a.zip" << "<home>/a.zip";
        // The path exists, so a test for existence alone would accept it; it has to be a folder.
        QTest::newRow("a file is no folder") << QStringList{"<file>"} << "" << "<home>";
    }

    void firstExistingFolderElseHome()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        // By reference, so that the local list itself is rewritten; QFETCH made a copy, and the
        // row's own data keeps its tokens.
        for (QString &folder : folders)
            folder = resolve(folder);
        QCOMPARE(platform::dialogStartPath(folders, fileName), resolve(expected));
    }

    void lastFileWhileItsFolderStands_data()
    {
        QTest::addColumn<QString>("lastFile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none yet") << "" << "<home>";
        QTest::newRow("in a folder that stands") << "<dir>/unzip" << "<dir>/unzip";
        // Only the folder has to exist: the name of a removed file is still offered.
        QTest::newRow("file itself removed") << "<dir>/no longer here" << "<dir>/no longer here";
        // The folder part is dropped and the last name, "unzip", is put under home.
        QTest::newRow("folder removed") << "<gone>/unzip" << "<home>/unzip";
    }

    void lastFileWhileItsFolderStands()
    {
        QFETCH(QString, lastFile);
        QFETCH(QString, expected);
        QCOMPARE(platform::dialogStartForLastFile(resolve(lastFile)), resolve(expected));
    }
};

PATHLARK_TEST(DialogStartTest)
#include "test_dialog_start.moc"
