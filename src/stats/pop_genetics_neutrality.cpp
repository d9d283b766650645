// The Ewens-Watterson, Slatkin and Chakraborty tests of a sample: the kernels fed
// from the sample, the settings with the call's batch files, and the process-wide
// generator and table, their results kept in the sample's members.
#include <memory>
#include <span>
#include <string>
#include <tuple>

#include "core/message_log.h"
#include "core/progress.h"
#include "core/ran3.h"
#include "input/batch_row_project.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/xml_tag.h"
#include "stats/bnum_mat.h"
#include "stats/chakraborty.h"
#include "stats/ewens_watterson.h"
#include "stats/pop_genetics.h"

namespace {

// A positive idum makes ran3 go on with its running sequence, where a negative one would restart
// it. Each call therefore advances the state shared by the whole process.
double draw_uniform() {
  long idum = 1;
  return ran3(&idum);
}

// The pointer is borrowed: the file stays with its unique_ptr. It is null when the switch is off,
// and also when no file is held.
std::ostream* batch_row(int switch_on, const std::unique_ptr<BatchFile>& file) {
  return switch_on ? file.get() : nullptr;
}

}  // namespace

// Copies the sample and settings into the kernel's input, runs it, and takes back only the results
// it produced.
void PopGenetics::neutrality_tests(settings& www, std::ostream& out, std::span<const double> list) {
  EwensTestInput in;
  BatchSummaryStreams& batch = www.batch();
  in.project_path = batch_row_project(www);
  in.sample_name = std::string(name.view());
  in.n = sample_size;
  in.values = list;
  in.num_simulations = www.NumIterationsNeutralityTests;
  // A snapshot taken at the start; a stop asked for during the simulations is seen through `tick`,
  // which reads StopFlag afresh.
  in.stop_requested = www.StopFlag != 0;
  in.real_haplotypes = www.InferHaplotypeDefinitionFromDistanceMatrix != 0;
  in.haplotypic = www.GenotypicData == 0;
  in.original_haplotypes = num_read_hapl;
  in.slatkin_on = slatkin_test_on != 0;
  if (xml_output) {
    // Both tag pairs carry the sample's name in the attribute "pop"; without XML output the four
    // strings are left as constructed.
    for (auto [tag_name, open, close] : {std::tuple{"obsHapFreq", &in.xml_obs_open, &in.xml_obs_close},
                                         std::tuple{"expHapFreq", &in.xml_exp_open, &in.xml_exp_close}}) {
      XmlTag tag{my_string(tag_name)};
      tag.attribute_name = "pop";
      tag.attribute_value = name;
      *open = std::string(tag.open_text().view());
      *close = std::string(xml_close_to_data_text(tag.name).view());
    }
  }
  auto tick = [&www] {
    progress_done += 1.0;
    update_progress();
    return www.StopFlag != 0;
  };
  // The leading :: is needed, since inside the class the plain name finds this member function
  // instead of the kernel.
  const EwensTestResult r =
      ::neutrality_tests(in, stirling_table, stirling_table_ready, out,
                         batch_row(batch.switches.ewens_watterson, batch.ewens), draw_uniform, tick);
  // An absent result leaves its member at the earlier value, so a test that gave none does not
  // erase it. The limits flag is overwritten on each call.
  if (r.list_sum_sq_freq) list_sum_sq_freq = *r.list_sum_sq_freq;
  if (r.slatkin_obs_stat) slatkin_obs_stat = *r.slatkin_obs_stat;
  if (r.ewens_mean_f) ewens_mean_f = *r.ewens_mean_f;
  if (r.ewens_p) ewens_p = *r.ewens_p;
  if (r.slatkin_p) slatkin_p = *r.slatkin_p;
  ewens_beyond_limits = r.beyond_limits;
}

// Theta and homozygosity go in as callbacks, evaluated only if and when the kernel calls them.
void PopGenetics::chakraborty_test(const settings& www, std::ostream& out) {
  ChakrabortyInput in;
  BatchSummaryStreams& batch = www.batch();
  in.project_path = batch_row_project(www);
  in.sample_name = std::string(name.view());
  in.n = sample_size;
  in.k = num_entries;
  const ChakrabortyResult r =
      ::chakraborty_test(in, stirling_table, stirling_table_ready, [this] { return *calc_theta_hom(); },
                         [this] { return homozygosity; }, out, *log_stream,
                         batch_row(batch.switches.chakraborty, batch.chakra));
  if (r.p_at_least_k) chakraborty_p = chakraborty_p_last = *r.p_at_least_k;
  if (r.exp_num_alleles) exp_num_alleles = *r.exp_num_alleles;
  chakraborty_beyond_limits = r.beyond_limits;
}

// Same test on a list of values supplied by the caller: k is the length of `list`, 7 values giving
// k = 7, while n remains the sample size. The callbacks copy the span, not its values, so the
// caller's storage must last through the call.
void PopGenetics::chakraborty_test_real_hapl(const settings& www, std::ostream& out,
                                             std::span<const double> list) {
  ChakrabortyInput in;
  BatchSummaryStreams& batch = www.batch();
  in.project_path = batch_row_project(www);
  in.sample_name = std::string(name.view());
  in.n = sample_size;
  in.k = static_cast<int>(list.size());
  in.merged_list = true;
  in.original_haplotypes = num_read_hapl;
  const ChakrabortyResult r = ::chakraborty_test(
      in, stirling_table, stirling_table_ready, [this, list] { return calc_theta_hom_list(list); },
      [this, list] { return calc_homozygosity_list(list); }, out, *log_stream,
      batch_row(batch.switches.chakraborty, batch.chakra));
  // Only the "last" value is set here, so chakraborty_p keeps the result of chakraborty_test;
  // exp_num_alleles is overwritten by both.
  if (r.p_at_least_k) chakraborty_p_last = *r.p_at_least_k;
  if (r.exp_num_alleles) exp_num_alleles = *r.exp_num_alleles;
  chakraborty_beyond_limits = r.beyond_limits;
}
