#pragma once

// A dashboard page that reads its lists again where it stands, keeping what its user entered
// (a cart, typed quantities, a search, a selection). When the server answers again, or on
// "Réessayer", the dashboard asks it to, instead of building it anew.
class PageRelisible {
public:
    virtual ~PageRelisible() = default;
    virtual void relire() = 0;
};
