#pragma once
// The file stream of the platform the program is built for: what the setup
// file opens its file with.
#ifdef _WIN32
#include "FileStream.h"
namespace palvero {
using TPlatformFileStream = TFileStream;
}
#else
#include "PosixFileStream.h"
namespace palvero {
using TPlatformFileStream = TPosixFileStream;
}
#endif
