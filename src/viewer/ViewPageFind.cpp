#include "ViewPageFind.h"

#include "DocumentView.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

namespace skyrell {

namespace {

QWidget *findBar(QWidget *view)
{
    for (QWidget *child : view->findChildren<QWidget *>()) {
        if (qstrcmp(child->metaObject()->className(), "skyrell::FindBar") == 0)
            return child;
    }
    return nullptr;
}

} // namespace

bool showPageAndFind(DocumentView &view, int page, const QString &text)
{
    QWidget *widget = view.widget();
    if (!widget)
        return false;
    const QList<QSpinBox *> pageBoxes = widget->findChildren<QSpinBox *>();
    QAction *find = widget->findChild<QAction *>(QStringLiteral("find"));
    QWidget *bar = findBar(widget);
    QLineEdit *edit = bar ? bar->findChild<QLineEdit *>() : nullptr;
    if (pageBoxes.size() != 1) // several would leave the page box unknown
        return false;
    pageBoxes.first()->setValue(page);
    if (!find || !edit || text.isEmpty())
        return false;
    // The find searches from the page shown, so its first hit is on that page.
    find->trigger();
    edit->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    return true;
}

} // namespace skyrell
