/*
 * Turns the shared counters into a whole percentage, cut off at 100, and puts it ahead of the
 * status text.
 */
#include "core/progress.h"

double progress_done = 0.0;
double progress_total = 0.0;
std::string progress_text;
int silent_mode = 0;

std::string update_progress() {
  if (silent_mode) return std::string();
  std::string text;
  if (progress_total > 0.0) {
    int p = static_cast<int>(100.0 * progress_done / progress_total);
    if (p > 100) p = 100;
    text = std::to_string(p) + "% : ";
  }
  return text + progress_text;
}
