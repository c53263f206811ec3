#include "app/CommandLine.h"

int main(int argc, char** argv) { return RunVexa(argc, argv); }
