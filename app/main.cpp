#include "app/command_line.h"
#include "platform/text_writer.h"

int main(int argc, char** argv) {
    platform::PrepareForSignals();
    return RunVexa(argc, argv);
}
