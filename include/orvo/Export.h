#pragma once

/// Marks what a host may link against. Everything else in the library is hidden.
#define ORVO_API __attribute__((visibility("default")))

/// Marks a constant of an exported class. Exported with it, the constant could keep the module from being unloaded.
#define ORVO_LOCAL __attribute__((visibility("hidden")))
