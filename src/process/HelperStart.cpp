/*
 * Sets up a helper's Qt application and its standard streams; input that cannot be opened reads as
 * empty.
 */
#include "process/HelperStart.h"

#include "process/HelperSanitizerOptions.h"

#include <cstdio>

namespace skyrell {

// m_app has to be declared before m_arguments: the arguments can only be asked for once the
// application exists.
HelperStart::HelperStart(int &argc, char **argv) : m_app(argc, argv), m_arguments(QCoreApplication::arguments())
{
    m_output.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
}

QByteArray HelperStart::input()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

} // namespace skyrell
