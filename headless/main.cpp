/*
 * Hands the arguments and standard streams to runSimCommand, returning its status.
 */
#include "headless/SimCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    return runSimCommand(argc, argv, std::cout, std::cerr);
}
