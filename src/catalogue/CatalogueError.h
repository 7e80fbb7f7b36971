#pragma once

#include <stdexcept>
#include <QString>

namespace skyrell {

// Raised by the catalogue datasets when a file cannot be opened as a
// catalogue; the message is for the default error report.
class CatalogueError : public std::runtime_error {
public:
    explicit CatalogueError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace skyrell
