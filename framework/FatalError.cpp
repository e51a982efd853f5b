/*
 * Flushes output and waits for Enter only when standard input is a terminal, then exits with
 * status 1.
 */
#include "framework/FatalError.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

void waitForKeyIfInteractive()
{
    std::cout.flush();
    if (!isatty(STDIN_FILENO))
        return;
    std::cout << "Press Enter to continue . . ." << std::endl;
    int c;
    // Reading stops at a newline or EOF, so closed input cannot block.
    do {
        c = std::getchar();
    } while (c != '\n' && c != EOF);
}

void exitAfterFatalError()
{
    waitForKeyIfInteractive();
    std::exit(1);
}
