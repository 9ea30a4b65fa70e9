#pragma once

// Lets the calling thread's event loop run until `ms` milliseconds have elapsed,
// in passes of at most 100 ms. Queued and blocking-queued calls are delivered
// meanwhile, so a waiting report callback is released. A program asked to end
// (QCoreApplication::exit) ends the wait at once.
void WaitProcessingEvents(int ms);
