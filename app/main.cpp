// The Tabulant executable.

#include "app/CommandLine.h"
#include "app/MainFrame.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Read before Qt starts: --help, --version and bad input need no display.
    const CCommandLine commandLine(argc, argv);
    if (commandLine.Action() != CCommandLine::EAction::Run)
        return commandLine.Report(stdout, stderr);
    QApplication application(argc, argv);
    return RunTabulant(commandLine.Overrides());
}
