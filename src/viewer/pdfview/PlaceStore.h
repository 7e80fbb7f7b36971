#pragma once

#include "viewer/pdfview/ViewPlace.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace skyrell {

// Writes a small per-user JSON file whole or not at all, making its folder.
// Failing costs the user nothing but convenience, so it is not reported.
void writeJsonFile(const QString &fileName, const QJsonObject &content);
// The order of a file's discs, most recent first, with `key` now first and
// names `discs` no longer holds left out; discs beyond `max` are removed
// from `discs`.
QJsonArray keepRecentDisc(const QString &key, const QJsonArray &order, QJsonObject &discs, int max);

// Where the reader left each document. In this run every document's place is
// kept, its rotation too; across runs, the places of the last documents of
// each disc (keyed by the disc's release and the file's path on the disc)
// and the night and fit modes are kept in a file of the user's data folder.
// A damaged or foreign file is ignored and rewritten.

class PlaceStore {
public:
    static constexpr int MaxDocumentsPerDisc = 100;
    static constexpr int MaxDiscs = 20;

    // The file in the per-user data folder.
    static QString defaultFileName();

    // Starts keeping places across runs for the disc in `folder`, reading
    // what earlier runs kept. Without a disc nothing outlives the run.
    void setDisc(const QString &folder, const QString &release, const QString &fileName = defaultFileName());
    bool hasDisc() const { return !m_fileName.isEmpty(); }
    QString discFolder() const { return m_folder; }

    // This run's place of a document, else the one kept from an earlier run.
    std::optional<ViewPlace> place(const QString &path) const;
    void remember(const ViewPlace &place);

    std::optional<bool> nightMode() const;
    std::optional<ViewPlace::Zoom> zoomMode() const;
    void rememberModes(bool nightMode, ViewPlace::Zoom zoomMode);

private:
    QString fileKey(const QString &path) const;
    void write();

    QHash<QString, ViewPlace> m_thisRun;
    QString m_folder;
    QString m_discKey;
    QString m_fileName;
    QJsonObject m_state;
};

} // namespace skyrell
