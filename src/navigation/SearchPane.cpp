/*
 * Searches in four ways from one text box: two check boxes choose between titles and keywords or
 * document text, and between the open set and every set on the disc. Enter and the button just
 * emit searchRequested; search() does the work once it is called. It hands the text to the open
 * set's query, whose opened signal fills the tree, to a text pane, or to the search over all sets,
 * which first waits for the catalogues. showMode() keeps one of four result widgets in sight, all
 * in the same place, unless showList() has put another list there.
 */
#include "navigation/SearchPane.h"

#include "catalogue/CatalogueConnection.h"
#include "controls/DockLayout.h"
#include "navigation/AllSetsTextPane.h"
#include "navigation/CatalogueTreeView.h"
#include "navigation/FullTextPane.h"
#include "navigation/OpenSet.h"
#include "navigation/core/AllSetsCatalogues.h"
#include "navigation/core/CatalogueQuery.h"
#include "navigation/core/CatalogueTreeModel.h"
#include "navigation/core/SetGroupedRows.h"
#include "resources/Colors.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace skyrell {

namespace {

// Every hit should be in sight; a very large result stays collapsed.
constexpr int MostResultsExpanded = 2000;

// Shows the wait cursor for the length of a scope, if asked to. Qt keeps override cursors on a
// stack, so each one set needs exactly one restore; the destructor gives it even when an exception
// leaves the scope.
class WaitCursor {
public:
    explicit WaitCursor(bool wait) : m_wait(wait)
    {
        if (m_wait)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_wait)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore a second time and take away a cursor that someone else had set.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_wait;
};

// A caption whose marked letter is drawn but takes no key: Alt with a menu
// bar letter always opens that drop-down, so the search label's "S" gives
// way to "&Skyrell".
class MarkedCaption : public QLabel {
public:
    using QLabel::QLabel;
    // Measured with the mnemonic flag, so that the "&" adds no width of its own; build() sizes the
    // caption's place from this.
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        return fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // QLabel without a buddy would draw the "&" itself. Drawn through the style with this
        // flag, the letter after it is marked instead, and no shortcut is registered.
        style()->drawItemText(&p, contentsRect(), int(alignment()) | Qt::TextShowMnemonic, palette(), isEnabled(),
                              text(), foregroundRole());
    }
};

} // namespace

SearchPane::SearchPane(OpenSet *set, std::function<void(const QString &message)> tell, QWidget *parent)
    : Panel(parent, QStringLiteral("pSearch")), m_set(set), m_tell(std::move(tell))
{
    // The widgets have to exist before the connections below are made to them.
    build();
    CatalogueQuery *query = m_set->query();
    m_results->setCatalogueModel(new CatalogueTreeModel(this));
    m_text->installEventFilter(this);
    connect(m_searchButton, &QToolButton::clicked, this, &SearchPane::searchRequested);
    connect(m_inDocumentText, &QCheckBox::toggled, this, &SearchPane::showMode);
    connect(query, &CatalogueQuery::opened, this, &SearchPane::showResults);
    connect(query, &CatalogueQuery::closed, m_results->catalogueModel(), &CatalogueTreeModel::clear);
    connect(m_results, &CatalogueTreeView::focusedIdChanged, query, &CatalogueQuery::setCurrentId);
    connect(m_results, &CatalogueTreeView::rowActivated, this, &SearchPane::choose);
    // One thread, so searches over all sets run one after another; a newer one waits for the one
    // before, whose result is then dropped by its serial.
    m_allSetsPool.setMaxThreadCount(1);
    m_allSetsResults->setCatalogueModel(new CatalogueTreeModel(this));
    connect(m_allSetsResults, &CatalogueTreeView::rowActivated, this, &SearchPane::chooseInAllSets);
    connect(m_allSets, &QCheckBox::toggled, this, &SearchPane::showMode);
    // The open set's rows are shared rather than read again.
    m_allCatalogues = new AllSetsCatalogues(
        m_set->reader(),
        [set = m_set](const QString &folder) -> std::shared_ptr<const CatalogueSession> {
            // There is a session to share just for the folder that is open and connected; null
            // tells the reader that it has none for the others.
            if (folder != set->set() || !set->connection()->connected())
                return nullptr;
            return set->connection()->session();
        },
        this);
    m_allCatalogues->setDiscFolder(m_set->discFolder());
    connect(m_allCatalogues, &AllSetsCatalogues::progress, this, [this](int percent) {
        showReadingStatus(QStringLiteral("Reading catalogues\u2026 %1 %").arg(percent));
    });
    connect(m_allCatalogues, &AllSetsCatalogues::loadedAll, this, [this] {
        // Cleared before the results are asked for, since those may put a status of their own in
        // the same label.
        showReadingStatus(QString());
        // The flag is taken down as it is read, so a waiting search runs once. Catalogues read
        // ahead by showMode(), with no search waiting, end here without starting one.
        if (std::exchange(m_allSetsSearchPending, false))
            showAllSetsResults();
    });
    connect(m_set, &OpenSet::discChanged, this, [this] {
        // Nothing of the old disc may turn up later: the waiting search is forgotten, and the
        // raised serial makes the result of one still running in the pool count as outdated.
        m_allCatalogues->setDiscFolder(m_set->discFolder());
        m_allSetsSearchPending = false;
        ++m_allSetsSerial;
        m_allSetsRows.reset();
        m_allSetsResults->catalogueModel()->clear();
        m_allSetsTextResults->clear();
        showAllSetsStatus(QString());
    });
    connect(m_allSetsTextResults, &AllSetsTextPane::resultChosen, this,
            [this](const QString &set, const fulltext::FullTextResult &result, const QString &words, bool inNewTab) {
                // The arguments stand in another order than in textResultChosen below: here the id
                // comes before the file name, there after it.
                emit allSetsTextResultChosen(set, result.id, result.pdfFileName, result.page, words, inNewTab);
            });
    connect(m_textResults, &FullTextPane::resultChosen, this,
            [this](const fulltext::FullTextResult &result, const QString &words, bool inNewTab) {
                emit textResultChosen(result.pdfFileName, result.id, result.page, words, inNewTab);
                // The results stay in sight for the next hit, whatever took the focus meanwhile.
                m_textResults->resultView()->setFocus(Qt::OtherFocusReason);
            });
}

void SearchPane::build()
{
    // Creation order is stacking order, as the design has it.
    auto *layout = new DockLayout(this, QSize(458, 761));
    using A = DockLayout::Anchor;
    // The window's font, which the caption takes its size from.
    m_caption = new MarkedCaption(QStringLiteral("&Search"), this);
    m_caption->setObjectName(QStringLiteral("Label1"));
    // At least 34 wide, and more when the font needs it: a hint of 30 gives 34, a hint of 36 gives
    // 36.
    layout->addAnchored(m_caption, QRect(10, 20, std::max(34, m_caption->sizeHint().width()), 13),
                        A::AnchorLeft | A::AnchorTop);

    m_searchButton = new QToolButton(this);
    m_searchButton->setObjectName(QStringLiteral("btnSearch"));
    m_searchButton->setAutoRaise(true);
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    QPixmap glyph(QStringLiteral(":/images/search.bmp"));
    // White becomes transparent, so the button's background shows through. A picture that did not
    // load has no mask to make and leaves the button without an icon.
    if (!glyph.isNull())
        glyph.setMask(glyph.createMaskFromColor(Qt::white));
    m_searchButton->setIcon(QIcon(glyph));
    m_searchButton->setIconSize(QSize(20, 20));
    m_searchButton->setToolTip(QStringLiteral("Search"));
    layout->addAnchored(m_searchButton, QRect(417, 13, 26, 26), A::AnchorTop | A::AnchorRight);

    m_results = new CatalogueTreeView(this);
    m_results->setObjectName(QStringLiteral("TreeListSearch"));
    m_results->setColumnProportion(268, 189);
    m_results->setHeaderColor(Colors::SearchHeaderColor);
    m_results->setBackgroundColor(Colors::PageColor);
    m_results->setGroupColor(Colors::SearchHeaderColor);
    m_results->setInactiveSelectionColor(Colors::HideSelectionColor);
    layout->addAnchored(m_results, QRect(8, 64, 437, 685),
                        A::AnchorLeft | A::AnchorTop | A::AnchorRight | A::AnchorBottom);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("edSearch"));
    m_text->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; background: white; padding: 1px; }")
                              .arg(Colors::AccentColor.name()));
    layout->addAnchored(m_text, QRect(48, 16, 361, 21), A::AnchorLeft | A::AnchorTop | A::AnchorRight);

    m_wholeWords = new QCheckBox(QStringLiteral("Whole words only"), this);
    m_wholeWords->setObjectName(QStringLiteral("cbWholeWord"));
    m_wholeWords->setChecked(true);
    layout->addAnchored(m_wholeWords, QRect(48, 40, 360, 17), A::AnchorLeft | A::AnchorTop | A::AnchorRight);

    // The text search sits beside the whole-words box, right of its caption,
    // and its results take the result tree's place: the pane's layout stays.
    m_inDocumentText = new QCheckBox(QStringLiteral("In document text"), this);
    m_inDocumentText->setObjectName(QStringLiteral("cbFullText"));
    m_inDocumentText->setToolTip(QStringLiteral("Find the text in the pages of the set's documents"));
    // The whole-words box runs from 48 to 408 at the same height, so this one, from 200 to 350,
    // lies on top of it. It takes the clicks there because it is created later. "All sets" follows
    // at 352.
    layout->addAnchored(m_inDocumentText, QRect(200, 40, 150, 17), A::AnchorLeft | A::AnchorTop);
    m_textResults = new FullTextPane(this);
    m_textResults->setObjectName(QStringLiteral("FullTextResults"));
    // A copy of the palette, used again for the text results of all sets, so both lists look
    // alike. The alternate rows are 4 percent lighter than the page.
    QPalette results = m_textResults->resultView()->palette();
    results.setColor(QPalette::Base, Colors::PageColor);
    results.setColor(QPalette::AlternateBase, Colors::PageColor.lighter(104));
    m_textResults->resultView()->setPalette(results);
    m_textResults->hide();
    layout->addAnchored(m_textResults, QRect(8, 64, 437, 658),
                        A::AnchorLeft | A::AnchorTop | A::AnchorRight | A::AnchorBottom);

    // Over every set on the disc, beside the text search; its results have a
    // tree of their own in the result tree's place, which keeps them when
    // choosing one opens another set.
    m_allSets = new QCheckBox(QStringLiteral("All sets"), this);
    m_allSets->setObjectName(QStringLiteral("cbAllSets"));
    m_allSets->setToolTip(QStringLiteral("Search every set on the disc: titles and keywords, or the documents' text"));
    layout->addAnchored(m_allSets, QRect(352, 40, 90, 17), A::AnchorLeft | A::AnchorTop);
    m_allSetsResults = new CatalogueTreeView(this);
    m_allSetsResults->setObjectName(QStringLiteral("TreeListAllSets"));
    m_allSetsResults->setColumnProportion(268, 189);
    m_allSetsResults->setHeaderColor(Colors::SearchHeaderColor);
    m_allSetsResults->setBackgroundColor(Colors::PageColor);
    m_allSetsResults->setGroupColor(Colors::SearchHeaderColor);
    m_allSetsResults->setInactiveSelectionColor(Colors::HideSelectionColor);
    m_allSetsResults->hide();
    layout->addAnchored(m_allSetsResults, QRect(8, 64, 437, 685),
                        A::AnchorLeft | A::AnchorTop | A::AnchorRight | A::AnchorBottom);
    // A child of the tree and not of the pane, so it goes out of sight with the tree and is placed
    // in the tree's coordinates.
    m_allSetsStatus = new QLabel(m_allSetsResults);
    m_allSetsStatus->setObjectName(QStringLiteral("lblAllSetsStatus"));
    m_allSetsStatus->setAlignment(Qt::AlignCenter);
    m_allSetsStatus->hide();
    // With "In document text" the pages found in every set, in the text results' place.
    m_allSetsTextResults = new AllSetsTextPane(this);
    m_allSetsTextResults->resultView()->setPalette(results);
    m_allSetsTextResults->hide();
    layout->addAnchored(m_allSetsTextResults, QRect(8, 64, 437, 658),
                        A::AnchorLeft | A::AnchorTop | A::AnchorRight | A::AnchorBottom);

    // Only visible, enabled controls take part.
    QWidget::setTabOrder(m_text, m_wholeWords);
    // Each call puts its second widget behind its first, so the pairs form a chain and have to
    // stay in this order.
    QWidget::setTabOrder(m_wholeWords, m_inDocumentText);
    QWidget::setTabOrder(m_inDocumentText, m_allSets);
    QWidget::setTabOrder(m_allSets, m_results);
    QWidget::setTabOrder(m_results, m_allSetsResults);
    QWidget::setTabOrder(m_allSetsResults, m_allSetsTextResults->resultView());
    QWidget::setTabOrder(m_allSetsTextResults->resultView(), m_textResults->resultView());
}

bool SearchPane::inDocumentText() const
{
    return m_inDocumentText->isChecked();
}

void SearchPane::showList(QWidget *list)
{
    // A list joins the layout the first time it is shown; later calls find it there and don't add
    // it again. It becomes a child of this pane first, as the layout places the pane's own
    // children.
    if (layout()->indexOf(list) < 0) {
        if (list->parentWidget() != this)
            list->setParent(this);
        static_cast<DockLayout *>(layout())->addAnchored(
            list, QRect(8, 64, 437, 685),
            DockLayout::AnchorLeft | DockLayout::AnchorTop | DockLayout::AnchorRight | DockLayout::AnchorBottom);
        QWidget::setTabOrder(m_inDocumentText, list);
    }
    m_list = list;
    // The check boxes are left as they are, so that showMode() can bring back the right results
    // when the list goes.
    m_results->hide();
    m_textResults->hide();
    m_allSetsResults->hide();
    m_allSetsStatus->hide();
    m_allSetsTextResults->hide();
    list->show();
    list->raise();
}

void SearchPane::hideList()
{
    // Without a list in sight there is nothing to undo, and search(), which calls this each time,
    // does not run showMode() for nothing.
    if (!m_list || m_list->isHidden())
        return;
    m_list->hide();
    showMode();
}

QWidget *SearchPane::shownList() const
{
    // isHidden() asks whether the list itself was hidden. isVisible() would also say no while the
    // pane or its window is out of sight.
    return m_list && !m_list->isHidden() ? m_list.data() : nullptr;
}

bool SearchPane::inAllSets() const
{
    return m_allSets->isChecked();
}

void SearchPane::search()
{
    // The list gives way first, or the results would be filled behind it. All sets is asked before
    // document text, because searchAllSets() deals with both kinds.
    hideList();
    if (inAllSets()) {
        searchAllSets();
        return;
    }
    if (inDocumentText()) {
        m_textResults->search(m_text->text());
        return;
    }
    // Never half a catalogue or half an index.
    m_set->finishOpening();
    CatalogueQuery *query = m_set->query();
    // Closing empties the tree through the closed signal, and opening fills it through
    // showResults(). The new text and mode are set in between.
    query->close();
    query->setSearch(m_wholeWords->isChecked() ? SearchMode::WholeWords : SearchMode::Substring, m_text->text());
    {
        // The cursor changes just when the query's index is not ready and open() has to wait for
        // it. The braces end the wait before the message below, which would otherwise appear under
        // a wait cursor.
        const WaitCursor wait(!query->ready());
        query->open();
    }
    if (query->recordCount() == 0)
        m_tell(QStringLiteral("You've entered an string which was not found in the ") + m_set->set()
               + QStringLiteral(". Limit your search, or dont use Whole Words option."));
}

void SearchPane::showMode()
{
    if (m_list)
        m_list->hide();
    // The two boxes give four pairs and each pair shows one widget: with text off and all sets on,
    // for example, it is m_allSetsResults. Switching either box also puts away a list from
    // showList().
    const bool text = inDocumentText();
    const bool allSets = inAllSets();
    m_results->setVisible(!text && !allSets);
    m_allSetsResults->setVisible(!text && allSets);
    m_textResults->setVisible(text && !allSets);
    m_allSetsTextResults->setVisible(text && allSets);
    // The sets are read ahead of the first search over them.
    if (allSets)
        m_allCatalogues->load();
    // Whole words apply to titles and keywords only.
    m_wholeWords->setEnabled(!text);
}

void SearchPane::showResults()
{
    CatalogueQuery *query = m_set->query();
    // The rows are set before anything is expanded or focused, as both work on the new tree. A
    // result of 2000 is expanded, one of 2001 is not; a current id of 0 means there is no row to
    // focus.
    m_results->catalogueModel()->setRows(query->rowView());
    if (query->recordCount() <= MostResultsExpanded)
        m_results->expandAll();
    if (query->currentId() != 0)
        m_results->focusId(query->currentId());
}

void SearchPane::choose(const QModelIndex &row, bool inNewTab)
{
    // With no row focused the browse tree still takes over, as it stands.
    emit takeOverRequested(row.isValid() ? row.data(CatalogueTreeModel::IdRole).toInt() : 0, inNewTab);
}

void SearchPane::searchAllSets()
{
    // Raised at once, so a search still running cannot fill the lists cleared below. Text, mode
    // and kind are noted now because the search may run much later, when the user has changed the
    // controls. A second search before the catalogues are read overwrites them, and just that one
    // runs.
    ++m_allSetsSerial;
    m_allSetsMode = m_wholeWords->isChecked() ? SearchMode::WholeWords : SearchMode::Substring;
    m_allSetsText = m_text->text();
    m_allSetsInText = inDocumentText();
    m_allSetsRows.reset();
    m_allSetsResults->catalogueModel()->clear();
    m_allSetsTextResults->model()->clear();
    if (m_allCatalogues->loaded()) {
        showAllSetsResults();
        return;
    }
    // The window goes on while the sets are read; the search runs once they are.
    m_allSetsSearchPending = true;
    showReadingStatus(QStringLiteral("Reading catalogues\u2026 %1 %").arg(m_allCatalogues->percent()));
    m_allCatalogues->load();
}

void SearchPane::showAllSetsResults()
{
    if (m_allSetsInText) {
        // Each set's text is searched with its rows, read with its catalogue.
        m_allSetsTextResults->search(m_allSetsText, m_set->discFolder(), m_allCatalogues->searchable(),
                                     m_allCatalogues->failedSets());
        return;
    }
    // Six large sets take longer than a frame: searched, and their tree built, beside the window.
    const quint64 serial = ++m_allSetsSerial;
    // The job works on copies taken here in the window's thread. The serial tells it apart: a
    // first search raises it to 1 and then 2 and carries 2; a second makes it 4, so the first
    // result, still carrying 2, is dropped.
    m_allSetsPool.start([this, serial, sets = m_allCatalogues->searchable(), text = m_allSetsText,
                         mode = m_allSetsMode] {
        // Given another pool, because this job occupies the single thread of m_allSetsPool: work
        // queued there could not start before the job ends.
        auto rows = AllSetsCatalogues::search(sets, text, mode, &m_allSetsSearchPool);
        auto tree = std::make_shared<CatalogueTree>(CatalogueTree::build(rows));
        tree->keepTopLevelInIdOrder();
        // Back to the window's thread, where the widgets may be touched. The serial is compared
        // there too, so it needs no lock.
        QMetaObject::invokeMethod(this, [this, serial, rows = std::move(rows), tree = std::move(tree)] {
            if (serial == m_allSetsSerial)
                showAllSetsFound(rows, tree);
        }, Qt::QueuedConnection);
    });
}

void SearchPane::showAllSetsFound(std::shared_ptr<const SetGroupedRows> rows, std::shared_ptr<CatalogueTree> tree)
{
    // Rows and tree belong together: chooseInAllSets() looks up the tree's ids in these rows. The
    // tree is moved out of its pointer, so the caller's is spent afterwards.
    m_allSetsRows = std::move(rows);
    m_allSetsResults->catalogueModel()->setTree(std::move(*tree));
    if (m_allSetsRows->resultCount() <= MostResultsExpanded) {
        m_allSetsResults->expandAll();
    } else {
        // Too many hits to expand in full, so just the top rows are opened and what lies directly
        // under them shows.
        for (int row = 0; row < m_allSetsResults->catalogueModel()->rowCount(); ++row)
            m_allSetsResults->expand(m_allSetsResults->catalogueModel()->index(row, 0));
    }
    QString status;
    if (m_allSetsRows->resultCount() == 0)
        status = QStringLiteral("Not found in any set.");
    const QStringList failed = m_allCatalogues->failedSets();
    // With no hits and the sets A and B unread, the line says "Not found in any set. Not searched:
    // A, B." With hits and no failures it stays empty, which hides the label.
    if (!failed.isEmpty())
        status += (status.isEmpty() ? QString() : QStringLiteral(" "))
                  + QStringLiteral("Not searched: %1.").arg(failed.join(QStringLiteral(", ")));
    showAllSetsStatus(status);
    if (m_allSetsRows->resultCount() > 0)
        m_allSetsResults->setCurrentIndex(m_allSetsResults->catalogueModel()->index(0, 0));
}

void SearchPane::showReadingStatus(const QString &text)
{
    // Over either list, whichever the user turns to meanwhile.
    showAllSetsStatus(text);
    m_allSetsTextResults->showStatus(text);
}

void SearchPane::showAllSetsStatus(const QString &text)
{
    m_allSetsStatus->setText(text);
    m_allSetsStatus->setVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    // The label is in no layout, so it gets the tree's present width each time a text is shown. It
    // is raised because the tree's viewport is its sibling and could cover it.
    m_allSetsStatus->setGeometry(0, 27, m_allSetsResults->width(), 24);
    m_allSetsStatus->raise();
}

QString SearchPane::allSetsStatusText() const
{
    if (inDocumentText())
        return m_allSetsTextResults->statusText();
    // A hidden label may still hold a text; that counts as none.
    return m_allSetsStatus->isHidden() ? QString() : m_allSetsStatus->text();
}

void SearchPane::chooseInAllSets(const QModelIndex &row, bool inNewTab)
{
    // The rows are gone from the start of a new search until its result arrives, and a choice made
    // meanwhile does nothing.
    if (!row.isValid() || !m_allSetsRows)
        return;
    // The tree's ids run over all sets; the origin leads back to the set and the id within it. The
    // receiver also learns whether the row has no children.
    const SetGroupedRows::Origin origin = m_allSetsRows->origin(row.data(CatalogueTreeModel::IdRole).toInt());
    // A set's caption only folds.
    if (origin.group < 0 || origin.id == 0)
        return;
    emit allSetsResultChosen(m_allSetsRows->groups()[size_t(origin.group)].set, origin.id,
                             !row.data(CatalogueTreeModel::HasChildrenRole).toBool(), inNewTab);
}

bool SearchPane::eventFilter(QObject *watched, QEvent *event)
{
    // Enter is taken on the press and goes no further. Down is acted on at its release and still
    // passed on; it moves the focus to whichever list is in sight, with one from showList() asked
    // first because it covers every mode.
    if (watched == m_text) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Enter runs the search and never reaches the edit box.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                emit searchRequested();
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
                if (QWidget *list = shownList())
                    list->setFocus(Qt::TabFocusReason);
                else if (inDocumentText() && inAllSets())
                    m_allSetsTextResults->resultView()->setFocus(Qt::TabFocusReason);
                else if (inDocumentText())
                    m_textResults->resultView()->setFocus(Qt::TabFocusReason);
                else if (inAllSets())
                    m_allSetsResults->setFocus(Qt::TabFocusReason);
                else
                    m_results->setFocus(Qt::TabFocusReason);
            }
        }
    }
    return Panel::eventFilter(watched, event);
}

} // namespace skyrell
