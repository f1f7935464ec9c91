// A practice that files one ten-pathology prescription over and over, as a
// new number and then replacing that number, until it is killed. The fault
// test kills it at random moments and looks at what is left in the history.
//
//   fitonex_filing_child <Fitox.ini> <patient code>
// prints "ready" once the composition is made, then "filed N" after each
// filing.

#include "Filing.h"

#include "ScriptedMessages.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <Fitox.ini> <patient code>\n", argv[0]);
        return 2;
    }
    ScriptedMessages messages;
    TDmFitox::Environment env;
    env.iniPath = QString::fromLocal8Bit(argv[1]);
    TDmFitox dm(env);
    Filing filing(dm);
    if (!filing.compose(QString::fromLocal8Bit(argv[2]), Filing::kPathologies)) {
        std::fprintf(stderr, "cannot compose: %s\n", qPrintable(messages.texts().join('\n')));
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        filing.file(true);
        std::printf("filed %d\n", filing.number());
        std::fflush(stdout);
        filing.file(false);
    }
}
