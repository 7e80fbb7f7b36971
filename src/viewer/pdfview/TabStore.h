#pragma once

#include "viewer/DocumentView.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace skyrell {

// The tabs the reader left open on each disc, in a file of the user's data
// folder, so that they come back in the next run (keyed by the disc's release,
// or its folder, as the places are; a document is kept by its path on the
// disc, so one off the disc does not come back). A damaged or foreign file is
// ignored and rewritten. Which tab is in view changes at every switch: that
// alone waits for the next other change, or the end of the store, to be
// written, so that a switch costs no write to the disk.
class TabStore {
public:
    static constexpr int MaxTabsPerDisc = 50;
    static constexpr int MaxDiscs = 20;

    // The file in the per-user data folder.
    static QString defaultFileName();

    TabStore() = default;
    ~TabStore();
    TabStore(const TabStore &) = delete;
    TabStore &operator=(const TabStore &) = delete;

    struct Tab {
        QString path;
        DocumentOrigin origin;
        friend bool operator==(const Tab &, const Tab &) = default;
    };
    struct Tabs {
        QList<Tab> tabs;
        int current = -1;
        friend bool operator==(const Tabs &, const Tabs &) = default;
    };

    // Starts keeping the tabs of the disc in `folder`, reading what earlier
    // runs kept. Without a disc nothing outlives the run.
    void setDisc(const QString &folder, const QString &release, const QString &fileName = defaultFileName());
    bool hasDisc() const { return !m_fileName.isEmpty(); }

    // The disc's tabs as kept, their documents' absolute paths.
    Tabs tabs() const;
    // Keeps the disc's tabs, the first MaxTabsPerDisc of those on the disc.
    void keep(const Tabs &tabs);

private:
    QString fileKey(const QString &path) const;
    void write();

    QString m_folder;
    QString m_discKey;
    QString m_fileName;
    QJsonObject m_state;
    // The tab in view changed since the file was written.
    bool m_unwritten = false;
};

} // namespace skyrell
