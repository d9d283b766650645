#include <string>

#include "core/diagnostics.h"
#include "core/message_log.h"
#include "input/settings.h"
#include "project/project_data.h"

namespace {

// What a reading of the project leaves behind, taken back before the next one.
void forget_reading(ProjectData& project, settings& www) {
  project.clean_up();
  project.mantel = Mantel();
  project.profile.set_defaults();
  project.profile.run_settings = &www;
  www.pooled_alleles().clear();
  www.diagnostics().forget_read_problem();
}

}  // namespace

int ProjectData::read_as_run(settings& www, const std::string& shown_path, const OlderGrammar& older_grammar,
                             bool& older) {
  older = false;
  forget_reading(*this, www);
  if (older_grammar) {
    // A first reading in silence: a file of the older grammar must not leave the line
    // reader's complaints in the log, nor on standard error.
    const Diagnostics said = www.diagnostics();
    bool read = false;
    std::string problem;
    {
      const MessageLog::Silence quiet(message_log);
      read = newOpen(www, shown_path) != 0;
      problem = www.diagnostics().read_problem();
    }
    www.diagnostics() = said;
    forget_reading(*this, www);
    if (!read && older_grammar(problem)) {
      older = true;
      return 0;
    }
  }
  return newOpen(www, shown_path);
}
