#include "platform/serial.h"

namespace platform {
namespace {
SerialDriver* installed = nullptr;
}

SerialDriver& Fossil() { return installed ? *installed : RealPorts(); }
void InstallFossil(SerialDriver* driver) { installed = driver; }

}  // namespace platform
