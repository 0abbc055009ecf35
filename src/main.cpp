/*
 * Hands the arguments to Startup and returns its result as the exit code.
 */
#include "app/startup.h"

int main(int argc, char* argv[]) {
    Startup startup(argc, argv);
    return startup.run();
}
