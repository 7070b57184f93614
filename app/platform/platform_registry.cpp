#include "platform_registry.h"

// One registry is built on the first call and shared by every plug-in lookup.
PlatformRegistry &PlatformRegistry::instance() {
    static PlatformRegistry registry;
    return registry;
}
