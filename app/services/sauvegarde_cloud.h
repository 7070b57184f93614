#pragma once

// What the cloud backup is told by the rest of the program. The cloud backup is not built
// yet: until it is, being told changes nothing.
namespace SauvegardeCloud {
// A cash closing was stored: the backup after each closing hooks in here.
inline void notifierArretCaisse() {}
} // namespace SauvegardeCloud
