#pragma once

// What the device library's upgrade callback reports: a UsbUpgradeMessage of kind 7
// carries either a progress step (event 1, value in percent) or the end of a flash
// (event 2, value 1 for success). UsbUpgrade_Start always takes 10000 as its third
// argument.

namespace upgrade {

constexpr int Kind = 7;
constexpr int EventProgress = 1;
constexpr int EventFinished = 2;
constexpr int ResultSuccess = 1;
constexpr int StartArgument = 10000;

} // namespace upgrade
