#include "application_lifecycle.h"

// This function-local static is built on the first call and shared for the rest of the run.
ApplicationLifecycle &ApplicationLifecycle::instance() {
    static ApplicationLifecycle lifecycle;
    return lifecycle;
}
