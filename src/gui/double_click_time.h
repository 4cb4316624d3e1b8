#pragma once

#include <chrono>

/// The longest time between the two clicks of a double click: the desktop's setting as GTK
/// reads it (XSETTINGS, the settings portal), else GTK's own default.
std::chrono::milliseconds DoubleClickTime();
