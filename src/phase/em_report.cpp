// Texts of the EM estimation sections.
#include "phase/em_report.h"

#include <cmath>
#include <ios>

#include "core/my_string.h"
#include "input/settings.h"
#include "output/references.h"

// With both notation flags set a stream would print hexadecimal floating point. Clearing them for
// this one number gives general notation, and putting the flags back leaves the following output
// as the caller had it.
void write_em_double(std::ostream& o, double value) {
  const std::ios::fmtflags flags = o.flags();
  if ((flags & std::ios::floatfield) == std::ios::floatfield) {
    o.unsetf(std::ios::floatfield);
    o << value;
    o.flags(flags);
  } else {
    o << value;
  }
}

namespace {

// A count as a whole number, whatever notation the sections before left the stream in.
void write_count(std::ostream& o, double value) {
  // The limit lies just under 2^53, about 9.007e15, where a double still holds every whole number
  // and the cast cannot overflow. So 200.0 is written as 200, while 12.5, an infinity or a NaN
  // goes to the general writer.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9e15)
    o << static_cast<long long>(value);
  else
    write_em_double(o, value);
}

void write_gene_copies(std::ostream& o, const EmHeader& h) {
  o << "No. of gene copies in sample                : ";
  write_count(o, h.gene_copies);
  o << "\n";
  if (h.left_out > 0.0) {
    o << "No. of individuals left out of the EM       : ";
    write_count(o, h.left_out);
    o << " (too many genotypes to fit in memory)\n";
  }
}

}  // namespace

void write_em_not_converged(std::ostream& o, int iteration_limit) {
  o << "The EM did not converge within MaximumNumOfIterationsEM (" << iteration_limit
    << " iterations): these frequencies and this likelihood are not those of a maximum\n";
}

void warn_em_not_converged(settings& www, const std::string& sample, int iteration_limit) {
  www.diagnostics().warn_user("an EM estimate of sample \"" + sample + "\" stopped at MaximumNumOfIterationsEM (" +
                              std::to_string(iteration_limit) +
                              " iterations) before it converged: its frequencies and likelihood are not those of a "
                              "maximum (see the result file)");
}

void write_one_pass_header(std::ostream& o, const EmHeader& h) {
  o << "\n-------------------------------------\n"
    << "Conventional EM algorithm  (one pass)\n"
    << "-------------------------------------\n";
  write_gene_copies(o, h);
  o << "No. of random initial conditions for EM     : " << h.initial_conditions << "\n";
  o << "No. of different maximum likelihoods found  : " << h.distinct_maxima << "\n";
  o << "Epsilon value for stopping iterations       : ";
  // This form of setf only adds the flag. If an earlier section left fixed notation on, both flags
  // are now set and the epsilon comes out in general notation.
  o.setf(std::ios::scientific);
  write_em_double(o, h.epsilon);
  o << "\n";
  o << "LogLHood  : ";
  // Scientific is still on from the epsilon, so adding fixed makes write_em_double use general
  // notation, where the precision of 10 counts significant digits and showpoint keeps the zeros:
  // -1234.5 is written as -1234.500000.
  o.setf(std::ios::fixed | std::ios::showpoint | std::ios::right);
  o.precision(10);
  write_em_double(o, h.log_likelihood);
  o << "\n";
  if (!h.converged) write_em_not_converged(o, h.max_iterations);
  o << "\n";
  write_labelled_reference(o, my_string("em_haplotypes"));
  o << "\n";
  if (h.inbreeding) {
    o << "Inbreeding coefficient                      : ";
    write_em_double(o, h.inbreeding_coeff);
    o << "\n";
  }
}

void write_zipper_header(std::ostream& o, const ZipperHeader& h) {
  o << "\n----------------------------------\n"
    << "Zipper version of the EM algorithm\n"
    << "----------------------------------\n";
  write_gene_copies(o, h.em);
  o << "No. of random initial conditions for EM     : " << h.em.initial_conditions << "\n";
  o << "No. of different maximum likelihoods found  : " << h.em.distinct_maxima << "\n";
  o << "Epsilon value for stopping iterations       : ";
  o.setf(std::ios::scientific);
  write_em_double(o, h.em.epsilon);
  o << "\n";
  o << "\nWindow size for zipper EM                   : " << h.window_size << "\n";
  o << "Number or loci order                        : " << h.orders << "\n";
  o << "Loci within window                          : ";
  // Loci are held from 0 and printed from 1, so 0 1 2 appears as 1 2 3.
  for (int locus : h.loci_in_windows) o << locus + 1 << " ";
  o << "\n";
  o << "LogLhood  : ";
  // As in the one-pass header both flags are now on, giving ten significant digits, but showpoint
  // is not added here: unless the stream already has it, -1234.5 stays -1234.5.
  o.setf(std::ios::fixed);
  o.precision(10);
  write_em_double(o, h.em.log_likelihood);
  o << "\n";
  if (!h.em.converged) write_em_not_converged(o, h.em.max_iterations);
  if (h.em.inbreeding) {
    o << "Inbreeding coefficient                      : ";
    write_em_double(o, h.em.inbreeding_coeff);
    o << "\n";
  }
}
