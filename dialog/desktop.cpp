/*
 * Keeps the desktop in one owning slot that both functions share, filled on demand.
 */
#include "dialog/desktop.h"

#include "dialog/headless.h"

namespace dialog {
namespace {

std::unique_ptr<Desktop>& Installed() {
    static std::unique_ptr<Desktop> desktop;
    return desktop;
}

}  // namespace

Desktop& CurrentDesktop() {
    auto& desktop = Installed();
    if (!desktop) desktop = std::make_unique<HeadlessDesktop>();
    return *desktop;
}

std::unique_ptr<Desktop> InstallDesktop(std::unique_ptr<Desktop> desktop) {
    // The parameter now owns the previous desktop, or null if the slot was empty.
    Installed().swap(desktop);
    return desktop;
}

}  // namespace dialog
