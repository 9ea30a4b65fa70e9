#pragma once

// How a page is built: whole by its constructor, or in steps that its owner runs one per idle
// slice, the page whole once its last step (FinishBuilding) has run.
enum class Building { AtOnce, InSteps };
