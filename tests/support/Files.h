#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Makes each file named (folders joined by "/") under `root`, creating its folders.
inline void makeFiles(const QString& root, const QStringList& files)
{
    for (const QString& file : files) {
        const QString path = root + u'/' + file;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("<p>page</p>\n");
    }
}
