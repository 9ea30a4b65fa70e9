/*
 * Holds a caller's flag at true for one scope, and combines the global page flags into yes-or-no
 * answers.
 */
#include "device/PageFlags.h"

#include "device/GlobalState.h"

// previous_ is read in the initialiser list, before the body overwrites the flag.
RefreshingGuard::RefreshingGuard(bool& flag)
    : flag_(flag)
    , previous_(flag)
{
    flag_ = true;
}

RefreshingGuard::~RefreshingGuard()
{
    flag_ = previous_;
}

bool AnyPageRefreshing()
{
    return g_buttonPageRefreshing || g_lightPageRefreshing || g_sensorPageRefreshing;
}

bool UserMayEdit(bool pageRefreshing)
{
    return g_userEditEnabled && !pageRefreshing;
}
