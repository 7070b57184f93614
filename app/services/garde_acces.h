#pragma once

class AuthService;

// What every write of money or stock checks before it runs, whatever screen asked for it:
// someone is signed in on this workstation and holds the right of that write. Both checks
// throw Refus inside the operation, which then answers its failure value having written
// nothing.
namespace GardeAcces {

// The signed-in user's id, the author the write records.
int exiger(const AuthService &auth, int sousDroit);

} // namespace GardeAcces
