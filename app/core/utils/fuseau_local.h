#pragma once

// The local time zone, fixed once for the whole run.
namespace FuseauLocal {

// With TZ unset, the C library looks at /etc/localtime again (a system call) for every local
// date-time it converts: tens of thousands per long list. Pointing TZ at that same file once
// gives the same local times without the look-ups. A TZ set by the user is kept.
void fixer();

} // namespace FuseauLocal
