#pragma once

#include <QApplication>

namespace skyrell {

// The application object: an error that escapes an event handler is
// reported (ErrorReport) and the event loop goes on.
class SkyrellApplication : public QApplication {
    Q_OBJECT
public:
    SkyrellApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace skyrell
