#pragma once

#include <QAction>
#include <QList>
#include <QString>
#include <functional>

namespace skyrell {

// One command of the action manager. Besides what QAction carries it has a
// category, a tag, a group index (actions sharing one above 0 form a radio
// group) and an index into the image list.
//
// Running an action never changes its check mark: whoever runs it decides
// the mark (the drop-down's check rule, or the handler itself). QAction
// toggles a checkable action on trigger(); execute() and the action's
// shortcut do not.
class Action : public QAction {
    Q_OBJECT
public:
    Action(const QString &name, const QString &category, const QString &caption, int tag, QObject *parent);

    QString category() const { return m_category; }
    int tag() const { return m_tag; }
    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int index) { m_groupIndex = index; }
    // -1 for none.
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index) { m_imageIndex = index; }

    // "short|long"; without a '|' both hints are the whole text.
    void setHint(const QString &hint);
    QString hint() const { return m_hint; }
    QString shortHint() const;
    QString longHint() const;

    // An action standing for a list that changes as the program runs (the
    // pinned documents): a drop-down shows the list's actions in its place.
    using ListedActions = std::function<QList<QAction *>()>;
    void setListedActions(ListedActions listed) { m_listed = std::move(listed); }
    bool isList() const { return bool(m_listed); }
    QList<QAction *> listedActions() const { return m_listed ? m_listed() : QList<QAction *>(); }

    // Runs the action's handlers when it is enabled, leaving its check mark alone.
    void execute();

    // The properties of any QAction of the manager; 0 / -1 / empty for others.
    static int groupIndexOf(const QAction *action);
    static int tagOf(const QObject *action);
    static QString categoryOf(const QAction *action);

protected:
    bool event(QEvent *event) override;

private:
    QString m_category;
    int m_tag;
    int m_groupIndex = 0;
    int m_imageIndex = -1;
    QString m_hint;
    ListedActions m_listed;
};

} // namespace skyrell
