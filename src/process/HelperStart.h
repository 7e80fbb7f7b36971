#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

namespace skyrell {

// The start every Qt helper program's main shares. A helper is run with one
// operand, the file to read; what it reads comes on standard input (a
// document's password, nothing, or for the page text reader run without an
// operand, the documents to read) and what it writes goes to standard
// output as raw bytes, unbuffered, so the viewer sees progress as it comes.
// In sanitized builds the start also carries the sanitizers' options
// (HelperSanitizerOptions.h), since helpers run with an empty environment.
class HelperStart {
public:
    // Exit status for a wrong command line.
    static constexpr int ExitUsage = 2;

    HelperStart(int &argc, char **argv);

    // Whether the command line is one file to read.
    bool usageOk() const { return m_arguments.size() == 2; }
    QString file() const { return m_arguments.value(1); }
    // The command line after the program's name.
    QStringList arguments() const { return m_arguments.mid(1); }
    // Standard input, whole.
    QByteArray input();
    // Standard output; false when it cannot be written.
    QFile &output() { return m_output; }
    bool outputOpen() const { return m_output.isOpen(); }

private:
    QCoreApplication m_app;
    QStringList m_arguments;
    QFile m_output;
};

} // namespace skyrell
