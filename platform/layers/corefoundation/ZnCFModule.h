#pragma once

#include <string>

// Bundle location and absolute time of the corefoundation layer.
namespace zn::corefoundation
{

// Seconds since 2001-01-01 00:00:00 UTC. Any thread; no allocation.
double CFAbsoluteTimeGetCurrent() noexcept;

// The bundle of the running module: the folder holding our own shared
// object (or program, when linked statically), as a UTF-8 file-system path
// without trailing "/". Empty when the system cannot tell. Any thread; allocates.
std::string CopyBundlePath();

} // namespace zn::corefoundation
