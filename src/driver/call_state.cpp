/*
 * Puts process-wide variables of several modules back to fixed starting values, so that one call's
 * leftovers cannot reach the next.
 */
#include "driver/call_state.h"

#include "core/message_log.h"
#include "datatypes/substitution_site_marks.h"
#include "input/profile_settings.h"
#include "input/source_line_numbers.h"
#include "output/xml_tag.h"

void start_call_state() {
  data_type_code = STANDARD;
  locus_separator = 0;
  project_copy_lines.clear();
  substitution_site_marks.clear();
  xml_output = false;
  run_time_tag = "not set yet";
  message_log.start_afresh();
}
