#include "app/CommandLine.h"
#include "platform/textfile.h"

int main(int argc, char** argv) {
    platform::PrepareForSignals();
    return RunVexa(argc, argv);
}
