#pragma once

// Polishing a window built ahead of its first show at that show, not at the next event pass.

class QWidget;

// Qt queues a polish for every widget it makes, and a window built hidden is polished with
// the next event pass: every widget in it takes its style sheet rules then, and their
// pictures are decoded, though the window may never show. This drops the polish queued for
// `window` and for each widget in it; showing the window polishes them all as before.
void PolishOnShow(QWidget* window);
