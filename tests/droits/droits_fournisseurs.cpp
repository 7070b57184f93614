// The writes of this area in the rights test.
#include "droits/cas_droits.h"

QList<CasDroit> casDroitsFournisseurs() {
    return {};
}
