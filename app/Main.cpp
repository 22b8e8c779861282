/*
 * Hands the arguments to runShow and returns its exit status.
 */
#include "app/Shell.h"

int main(int argc, char** argv)
{
    return runShow(argc, argv);
}
