// What the user saved on the macro page while the mouse could not take it reaches the key that
// holds the macro, the mouse back in the same run or after a restart: the program on the default
// bus, the macro alpha bound to a key and the device image kept by the back arrow; then the mouse
// goes away (asleep, out of range when the tile is clicked, the receiver unplugged within the wait
// before the send); the user saves new events, another repeat mode, new events and a new name, or
// a new name alone; and then the mouse comes back. tst_e2e_macroawayend has the same table's rows
// where the program ends before the mouse comes back.

#include "tst_e2e_macroawayrun.h"

#include "platform/TrayAvailability.h"

using namespace macrorun;
using namespace shelltest;

class TstE2eMacroAway : public QObject, public macrorun::AwayRun {
    Q_OBJECT
private slots:
    void init() { platform::SetTrayAvailableForTesting(true); }
    void cleanup() { platform::ClearTrayAvailableForTesting(); }
    void savedWhileAwayReachesTheKey_data() { SavedWhileAwayRows({"back in the run", "restart"}); }
    void savedWhileAwayReachesTheKey() { SavedWhileAwayReachesTheKey(); }
};

QTEST_MAIN(TstE2eMacroAway)
#include "tst_e2e_macroaway.moc"
