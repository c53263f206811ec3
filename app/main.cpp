/*
 * Prepares for signals before RunVexa, whose result is the exit status.
 */
#include "app/command_line.h"
#include "platform/ending_signals.h"

int main(int argc, char** argv) {
    platform::PrepareForSignals();
    return RunVexa(argc, argv);
}
