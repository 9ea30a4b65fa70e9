#pragma once

#include <QString>

// The style sheet laid over the whole program, under every widget's own sheet.
QString ApplicationThemeSheet();

// Gives the application object the theme sheet.
void ApplyApplicationTheme();
