#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Reads a table back through libmdb, keeping Null apart from "" through the
// row's null mask and taking text from the raw field bytes, so characters
// outside the BMP survive.
struct ReadTable {
    struct Column {
        QString name;
        int type = 0;
        int size = 0;
    };
    struct Index {
        QString name;
        QStringList columns;
        bool primary = false;
    };
    bool ok = false;
    QString error;
    QList<Column> columns;
    unsigned declaredRows = 0;
    QList<QVariantList> rows; // null QVariant for Null; qint64, double, QString, QByteArray
    QList<Index> indexes;
};

QStringList readTableNames(const QString &path);
ReadTable readTable(const QString &path, const QString &table);
