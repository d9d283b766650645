#pragma once

#include <ctime>

// Processor time since `start`, in whole milliseconds (truncated): the figure of the
// log's "done ! (... ms)" lines.
long elapsed_ms(std::clock_t start);
