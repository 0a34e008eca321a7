/*
 * Hands the command line to quorvine_console_main and returns its result as the exit code.
 */
#include "console_main.h"

int main(int argc, char *argv[])
{
    return quorvine_console_main(argc, argv, nullptr);
}
