#pragma once

#include "quillup/link/ByteTransport.h"

#include <memory>

namespace Quillup {

// The serial line of this build: Qt Serial Port where the build has it, the COM-port
// transport of our own on Windows without it. Whichever of SerialPortTransport.cpp
// and WinComTransport.cpp the build compiles defines it.
std::unique_ptr<ByteTransport> makeSerialTransport();

} // namespace Quillup
