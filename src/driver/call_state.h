#pragma once

// What one call of the core driver (run_core_routine) sets and the next call in the same
// process must not see.
//
// Made by the call: the project object and its settings (freed at the end of the call,
// or handed to the caller who asks for it), and with them the path of the project
// being run (settings::current_project_path), the call's core directory, the private
// result folder of the project being run and the count of the run file's entries
// handled (Project::core_dir, private_result_folder, projects_processed); the list of
// files read; the pooled alleles the within-sample analyses count (the run settings'
// own); the batch summary files (output/batch_streams.h: their switches, streams and
// the count of their writes by which a project takes back its own rows; the call opens
// them and closes them at its end). The caller gives the diagnostics and the summary
// line. The run settings hand all of these to the analyses. What one computation needs
// between its steps is kept by the computation: the Poisson deviate's constants
// (core/deviates.h) by the placement of one genealogy's mutations.
//
// Process-wide, set back at the start of every call by start_call_state. They are read
// deep inside the readers and analyses (the data type alone in about a hundred places
// of some forty files, many without the run settings at hand); handing them down would
// change those signatures for no change of what a call computes, as the set-back
// already gives every call what a fresh process holds:
// - `data_type_code`, `locus_separator` (input/profile_settings.h): the profile of the
//   project being read; within a call they carry over from one listed project to the
//   next where a project gives no value, as they always have;
// - `project_copy_lines` (input/source_line_numbers.h), `substitution_site_marks`
//   (datatypes/substitution_site_marks.h): what the run of a project read and marked;
// - `xml_output`, `run_time_tag` (output/xml_tag.h): the result form and date of a run;
// - the message log's file name, mirror and line numbers (core/message_log.h).
//
// Process-wide by nature, never set back:
// - caches whose content depends only on their arguments: the Stirling table
//   (stats/bnum_mat.h), the log-factorial tables, the batch files' opening texts;
// - the random generator (core/ran3.h), which every project seeds before it draws;
// - the message catalogue (core/message_log.h) and the texts of the result sections
//   (the `const` tables of datatypes/);
// - the run file's name and the stop signals' handler that removes it (driver/run_file.h):
//   a signal handler reaches only process-wide state;
// - the console's progress line and silent mode (core/progress.h), which belong to the
//   process's terminal; the time spent per phase (core/phase_clock.h) and the advice on
//   large pages (driver/large_pages.h), which belong to the process;
// - the message log's silence while the selection scan's analyses run
//   (driver/loci_under_selection.cpp), lifted at the scan's end; the scan's analyses
//   take every other switch from the run settings of the scan's own;
// - the folders of the project being run held by their descriptors (core/run_folder.h):
//   its private folder holds them from its making and lets them go when it goes
//   (driver/private_result_folder.h), on every way out of the project.
//
// The simulations' working state (simulation/mutation_state.h, simulation/gamma_rates.h)
// is set up afresh by every simulation before it is used (the hit counts sized to the
// simulation's sites and zeroed, whatever an earlier simulation of the process left),
// and so is the walk that places
// a genealogy's mutations (walk_storage() of simulation/mutations.cpp): its root, which
// nodes keep a sequence, its list of mutations to undo and its count of each branch's
// mutations are set at the start of every placement, and its buffer of the root's draws
// is filled before it is read (it is kept only for its room).

// Sets the state listed above back to what a fresh process holds; the first step of
// every call.
void start_call_state();
