#pragma once

#include <QColor>
#include <QWidget>

namespace skyrell {

// A plain panel: a colour of its own (or its parent's) and a resize notice.
class Panel : public QWidget {
    Q_OBJECT
public:
    explicit Panel(QWidget *parent, const QString &name, const QColor &color = QColor())
        : QWidget(parent)
    {
        setObjectName(name);
        if (color.isValid()) {
            QPalette p = palette();
            p.setColor(QPalette::Window, color);
            setPalette(p);
            setAutoFillBackground(true);
        }
    }

signals:
    void resized();

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        emit resized();
    }
};

} // namespace skyrell
