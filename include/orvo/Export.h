#pragma once

/// Marks what a host may link against. Everything else in the library is hidden.
#define ORVO_API __attribute__((visibility("default")))
