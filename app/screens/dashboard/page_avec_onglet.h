#pragma once

// A dashboard page that takes a tab index. While it stays on screen under the same kind and
// key, a new navigation to it hands it the tab now asked for instead of building it anew, so
// its loaded data and inputs survive a change of tab.
class PageAvecOnglet {
public:
    virtual ~PageAvecOnglet() = default;
    virtual void setOnglet(int onglet) = 0;
};
