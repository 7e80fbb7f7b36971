/*
 * Pins and unpins the document shown, and jumps to documents that may lie in another set. Each
 * jump drops the target still waiting, checks that the disc has the set and passes a Target to
 * goTo. That shows it at once if its set is open; otherwise it is kept in m_pending while the set
 * opens, and the opened signal shows it. A failed opening drops it. Signals from the shower and
 * the pin list keep the two commands enabled to match.
 */
#include "app/PinNavigator.h"

#include "app/DialogService.h"
#include "app/DocumentShower.h"
#include "app/ErrorReport.h"
#include "app/PinnedDocuments.h"
#include "catalogue/CatalogueTable.h"
#include "catalogue/DocumentSets.h"
#include "commands/ActionManager.h"
#include "navigation/BrowsePane.h"
#include "navigation/OpenSet.h"
#include "navigation/ReleaseChangeWatch.h"
#include "viewer/DocumentView.h"

#include <QAction>

namespace skyrell {

namespace {

const QString PinWithdrawnMessage = QStringLiteral(
    "This release no longer holds the pinned document \"%1\". Remove its pin?");

// The comparison is exact in letter case. Null means no known set has this folder, which callers
// treat like a set the disc lacks.
const DocumentSet *setOfFolder(const QString &folder)
{
    for (const DocumentSet &set : DocumentSets::all()) {
        if (folder == QLatin1String(set.folder))
            return &set;
    }
    return nullptr;
}

} // namespace

PinNavigator::PinNavigator(ActionManager *actions, OpenSet *set, DocumentShower *shower, DocumentView *view,
                           BrowsePane *browse, DialogService &dialogs, const QString &dataFolder, Window window,
                           QObject *parent)
    : QObject(parent), m_actions(actions), m_set(set), m_shower(shower), m_view(view), m_browse(browse),
      m_dialogs(dialogs), m_window(std::move(window))
{
    m_pins = new PinnedDocuments(actions, dataFolder, dialogs,
                                 {[this](const Pin &pin) { ErrorReport::guard([&] { choose(pin); }); },
                                  [this](const Pin &pin) { return withdrawn(pin); }},
                                 this);
    actions->actPinDocument->setIcon(PinnedDocuments::pinIcon());
    view->addToolBarAction(actions->actPinDocument);
    connect(shower, &DocumentShower::shown, this, &PinNavigator::updateAvailability);
    connect(shower, &DocumentShower::followed, this, &PinNavigator::updateAvailability);
    connect(shower, &DocumentShower::tabShown, this, &PinNavigator::updateAvailability);
    connect(m_pins, &PinnedDocuments::changed, this, &PinNavigator::updateAvailability);
    connect(set, &OpenSet::opened, this, [this] { ErrorReport::guard([&] { setOpened(); }); });
    // A pinned document that changed since an earlier release carries its mark; another disc has its own.
    connect(set->changeWatch(), &ReleaseChangeWatch::changesFound, m_pins, &PinnedDocuments::setChanges);
    connect(set, &OpenSet::discChanged, m_pins, &PinnedDocuments::clearChanges);
    // A set that does not open takes the pin waiting for it along.
    connect(set, &OpenSet::failed, this, [this] { m_pending.reset(); });
    // No signal has arrived yet, so the commands get their first state here.
    updateAvailability();
}

PinNavigator::~PinNavigator() = default;

void PinNavigator::updateAvailability()
{
    const auto shown = m_shower->shownCatalogueDocument();
    m_actions->actPinDocument->setEnabled(shown.has_value());
    bool pinned = false;
    if (shown) {
        // Compared by set and file name only, because the shower does not say which row ID its
        // document has.
        for (const Pin &pin : m_pins->list().pins())
            pinned = pinned || (pin.set == shown->set && pin.pdfFileName.compare(shown->pdfFileName, Qt::CaseInsensitive) == 0);
    }
    m_actions->actRemovePin->setEnabled(pinned);
}

void PinNavigator::pinShown()
{
    const auto shown = m_shower->shownCatalogueDocument();
    if (!shown)
        return;
    // ID 0 and the empty title stay if no row is found below, as when another set is open; the pin
    // then rests on its file name.
    Pin pin{shown->set, 0, shown->pdfFileName, QString(), std::max(1, m_view->currentPage())};
    // The row of the document: the table's current one when the tree chose it, else the first with its file.
    const CatalogueTable *table = m_set->table();
    if (shown->set == m_set->set() && table->active() && table->rowView()) {
        const DocumentRowSource &rows = *table->rowView();
        int row = table->currentIndex();
        const auto fileOf = [&](int r) { return rows.pdfFileName(r).value_or(QString()); };
        // The current row may be out of range or belong to another document. The search then
        // passes -1 for the ID, to leave the choice to the file name.
        if (row < 0 || row >= rows.rowCount() || fileOf(row).compare(pin.pdfFileName, Qt::CaseInsensitive) != 0)
            row = PinList::match(Pin{pin.set, -1, pin.pdfFileName, QString(), 1}, rows);
        if (row >= 0) {
            pin.id = rows.id(row);
            pin.title = rows.title(row).toString();
        }
    }
    m_pins->pin(pin);
}

void PinNavigator::unpinShown()
{
    const auto shown = m_shower->shownCatalogueDocument();
    if (!shown)
        return;
    for (const Pin &pin : m_pins->list().pins()) {
        if (pin.set == shown->set && pin.pdfFileName.compare(shown->pdfFileName, Qt::CaseInsensitive) == 0) {
            // The loop must end here, since unpin erases from the vector being walked. If two pins
            // share this file under different IDs, only the first goes.
            m_pins->unpin(pin.set, pin.id, pin.pdfFileName);
            return;
        }
    }
}

// Rows can be consulted only for the open set, once its table is active. For another set on the
// disc the answer is false, meaning not known to be withdrawn, and showPinned looks again after
// the set has opened.
bool PinNavigator::withdrawn(const Pin &pin) const
{
    const DocumentSet *set = setOfFolder(pin.set);
    if (!set || !DocumentSets::isAvailable(m_set->discFolder(), *set))
        return true;
    const CatalogueTable *table = m_set->table();
    if (pin.set != m_set->set() || m_set->opening() || !table->active() || !table->rowView())
        return false;
    return PinList::match(pin, *table->rowView()) < 0;
}

void PinNavigator::choose(const Pin &pin)
{
    // The latest choice wins: an earlier target is dropped even if this pin turns out to be
    // withdrawn.
    m_pending.reset();
    if (withdrawn(pin)) {
        offerRemoval(pin);
        return;
    }
    goTo(Target{.pin = pin});
}

void PinNavigator::showRow(const QString &set, qint32 id, bool document, DocumentView::Placement placement)
{
    m_pending.reset();
    const DocumentSet *documents = setOfFolder(set);
    if (!documents || !DocumentSets::isAvailable(m_set->discFolder(), *documents))
        return;
    // The file name stays empty because showFoundRow reads it from the row with this ID. The three
    // flags are foundRow, document and foundPage.
    goTo(Target{Pin{set, id, QString(), QString(), 1}, true, document, false, QString(), placement});
}

void PinNavigator::showPage(const QString &set, qint32 id, const QString &pdfFileName, int page, const QString &words,
                            DocumentView::Placement placement)
{
    m_pending.reset();
    const DocumentSet *documents = setOfFolder(set);
    if (!documents || !DocumentSets::isAvailable(m_set->discFolder(), *documents))
        return;
    goTo(Target{Pin{set, id, pdfFileName, QString(), page}, true, true, true, words, placement});
}

// The target's set must be a known one, as setOfFolder's result is used without a null check; the
// callers have tested that.
void PinNavigator::goTo(const Target &target)
{
    const QString &set = target.pin.set;
    const bool open = set == m_set->set() && !m_set->opening() && m_set->table()->active();
    if (open) {
        show(target);
        return;
    }
    // Stored before the set is chosen, because setOpened looks for its target here.
    m_pending = std::make_unique<Target>(target);
    // The set is chosen as the user would choose it; its document follows when it has opened.
    if (set != m_set->set() || !m_set->opening())
        m_window.chooseSet(m_actions->selectorForTag(setOfFolder(set)->tag));
}

void PinNavigator::setOpened()
{
    // Moving the target out empties m_pending, so a later opening does not repeat the jump.
    const std::unique_ptr<Target> target = std::move(m_pending);
    // The user may have chosen another set meanwhile.
    if (target && target->pin.set == m_set->set())
        show(*target);
}

void PinNavigator::show(const Target &target)
{
    if (target.foundRow)
        showFoundRow(target);
    else
        showPinned(target.pin);
}

void PinNavigator::showFoundRow(const Target &target)
{
    const DocumentRowSource &rows = *m_set->table()->rowView();
    const int row = rows.indexOfId(target.pin.id);
    if (row < 0)
        return;
    m_window.showBrowsePane();
    m_browse->takeOver(target.pin.id);
    const QString file = rows.pdfFileName(row).value_or(QString());
    // A text hit names its own file, with the row's file as a fallback. A row that is no document
    // only gets selected in the tree.
    if (target.foundPage)
        m_shower->showCatalogueDocumentAt(target.pin.pdfFileName.isEmpty() ? file : target.pin.pdfFileName,
                                          target.pin.page, target.words, target.placement);
    else if (target.document)
        m_shower->showCatalogueDocument(file, target.placement);
}

void PinNavigator::showPinned(const Pin &pin)
{
    const DocumentRowSource &rows = *m_set->table()->rowView();
    const int row = PinList::match(pin, rows);
    // This can still happen after withdrawn said false, since the set may not have been open then.
    if (row < 0) {
        offerRemoval(pin);
        return;
    }
    m_window.showBrowsePane();
    // The matched row's ID is used, not the pin's: a pin with ID 12 found by file name at ID 40
    // must show 40. In the same way the row's file name goes before the pin's, which an ID match
    // may have outdated.
    m_browse->showId(rows.id(row));
    m_shower->showCatalogueDocumentAt(rows.pdfFileName(row).value_or(pin.pdfFileName), pin.page);
}

void PinNavigator::offerRemoval(const Pin &pin)
{
    const QString title = pin.title.isEmpty() ? pin.pdfFileName : pin.title;
    if (m_dialogs.confirm(PinWithdrawnMessage.arg(title)))
        m_pins->unpin(pin.set, pin.id, pin.pdfFileName);
}

} // namespace skyrell
