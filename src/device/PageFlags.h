#pragma once

// The rules around the page flags of GlobalState.h: a scope guard that holds a page's
// refreshing flag while the page fills itself, and the one "may the user edit now" rule.

// Sets a refreshing flag (g_sensorPageRefreshing, g_lightPageRefreshing,
// g_buttonPageRefreshing) for its lifetime and gives it back its previous value
// at the end, so an early return cannot leave it set and nested fills keep it set.
class RefreshingGuard {
public:
    explicit RefreshingGuard(bool& flag);
    ~RefreshingGuard();
    RefreshingGuard(const RefreshingGuard&) = delete;
    RefreshingGuard& operator=(const RefreshingGuard&) = delete;

private:
    bool& flag_;
    const bool previous_;
};

// True while one of the three pages fills itself; the setters then stay silent offline.
bool AnyPageRefreshing();

// A page's option slots act on user input only while g_userEditEnabled is set and the
// page is not filling itself. Slots that look at g_userEditEnabled alone pass false.
bool UserMayEdit(bool pageRefreshing);
