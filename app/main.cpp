// The Tabulant executable.

#include "app/MainFrame.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return RunTabulant();
}
